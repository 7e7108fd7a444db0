// Argument conversion of the library's classes: pybind11's own, with a quick
// "no" for an instance of another class of this module, and None refused.
//
// When a Python object is not of the class an argument needs, pybind11's
// caster goes on to its fallbacks for objects of other extension modules: a
// type attribute lookup that raises and swallows AttributeError under
// pybind11's metaclass and, with conversions allowed, a Python-level call of
// the object's _pybind11_conduit_v1_ method; some 600 ns for every overload
// tried before the one that matches. For an object whose class this module
// registered, and for a plain number, string or container, those fallbacks
// can only repeat the type test that just failed, so the caster answers at
// once; every other object (from another module, of a Python subclass) goes
// through pybind11's caster unchanged. The module's classes are known once
// all are registered (adopt_module_classes, run by the module entry through
// overload_dispatch.h); until then the caster is pybind11's.
//
// None is refused in both passes, from the start. With conversions,
// pybind11's caster loads it as a null pointer, which a member bound from a
// C++ member function calls through when None comes as self
// (Polygon2D.area(None)), and a view property reads through. No parameter of
// a library class takes None for "no value": an optional one is a
// std::optional, whose caster handles None before this one is asked.
//
// The caster applies by itself to every non-template class declared directly
// in namespace kelvra (found through argument-dependent lookup of the marker
// below), provided this header is seen before the class is first converted:
// bind_common.h includes it, and every binding unit includes bind_common.h
// first.
#pragma once

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace kelvra {

// Never defined: only its presence for argument-dependent lookup matters.
template <class T>
void python_caster_marker(const T*);

}  // namespace kelvra

namespace kelvra::python {

namespace py = pybind11;

template <class T>
struct is_template_instance : std::false_type {};
template <template <class...> class C, class... A>
struct is_template_instance<C<A...>> : std::true_type {};
template <template <class, std::size_t> class C, class A, std::size_t N>
struct is_template_instance<C<A, N>> : std::true_type {};

// The attribute pybind11 looks for on the class of an object before it hands
// the object to the module-local loader of another extension module, and the
// method it calls on the object for a pointer to a value of another class.
inline PyObject* module_local_key() {
  static PyObject* const key = PyUnicode_InternFromString(PYBIND11_MODULE_LOCAL_ID);
  return key;
}
inline PyObject* conduit_key() {
  static PyObject* const key = PyUnicode_InternFromString("_pybind11_conduit_v1_");
  return key;
}

// True when only the exact type test can make pybind11 load an object into
// `target`: the class is registered globally and, where conversions are
// allowed, has no implicit conversion registered for it.
inline bool has_no_fallback_in(const py::detail::type_info* target, bool convert) {
  if (target->module_local) return false;
  return !convert ||
         (target->implicit_conversions.empty() &&
          (target->direct_conversions == nullptr || target->direct_conversions->empty()));
}

// A class of this module as it was once every class was registered.
struct ModuleClass {
  PyTypeObject* type;
  PyTypeObject* metatype;  // pybind11's metaclass
  PyObject* conduit;       // the conduit method pybind11 gave the class
};

// The module's classes, sorted by type; each is held for the life of the
// process, so that its address can never name another type. Empty until
// adopt_module_classes has run: until then every answer is pybind11's.
inline std::vector<ModuleClass>& module_classes() {
  static auto* const classes = new std::vector<ModuleClass>();
  return *classes;
}

// Records the classes of `m` that pybind11 registered exactly once, globally,
// without an instance dictionary, under its own metaclass and with its own
// conduit method.
inline void adopt_module_classes(py::module_& m) {
  auto& classes = module_classes();
  auto* const metaclass =
      reinterpret_cast<PyTypeObject*>(py::detail::get_internals().default_metaclass);
  for (auto item : m.attr("__dict__").cast<py::dict>()) {
    if (!PyType_Check(item.second.ptr())) continue;
    auto* type = reinterpret_cast<PyTypeObject*>(item.second.ptr());
    const auto& registered = py::detail::all_type_info(type);
    PyObject* const conduit = _PyType_Lookup(type, conduit_key());
    if (registered.size() != 1 || registered.front()->type != type ||
        registered.front()->module_local || type->tp_dictoffset != 0 ||
        Py_TYPE(item.second.ptr()) != metaclass || conduit == nullptr ||
        !PyInstanceMethod_Check(conduit)) {
      continue;
    }
    Py_INCREF(type);
    Py_INCREF(conduit);
    classes.push_back({type, metaclass, conduit});
  }
  std::sort(classes.begin(), classes.end(),
            [](const ModuleClass& a, const ModuleClass& b) { return a.type < b.type; });
}

// True for an instance of a class of this module that gives pybind11's
// foreign-object fallbacks no way in at the time of the call: the module-local
// attribute on neither the class nor its metaclass, and attribute lookup on
// the instance still pybind11's own, finding the conduit that pybind11 gave.
inline bool is_plain_class(PyTypeObject* type) {
  const auto& classes = module_classes();
  const auto it =
      std::lower_bound(classes.begin(), classes.end(), type,
                       [](const ModuleClass& c, PyTypeObject* t) { return c.type < t; });
  if (it == classes.end() || it->type != type) return false;
  return Py_TYPE(reinterpret_cast<PyObject*>(type)) == it->metatype &&
         type->tp_getattro == PyObject_GenericGetAttr &&
         _PyType_Lookup(type, module_local_key()) == nullptr &&
         _PyType_Lookup(it->metatype, module_local_key()) == nullptr &&
         _PyType_Lookup(type, conduit_key()) == it->conduit;
}

// True for the built-in value types whose instances carry no attributes of
// their own: pybind11's fallbacks find nothing on them either.
inline bool is_plain_builtin(PyTypeObject* type) {
  return type == &PyFloat_Type || type == &PyLong_Type || type == &PyBool_Type ||
         type == &PyUnicode_Type || type == &PyBytes_Type || type == &PyTuple_Type ||
         type == &PyList_Type || type == &PyDict_Type;
}

// True when pybind11's caster for `target` would refuse an object of class
// `type` in the pass with or without conversions (`convert`), decided without
// running its fallbacks; false when the stock caster has to decide.
// `plain_class` stands in for is_plain_class (a caller may remember its
// answers).
template <class PlainClass = bool (*)(PyTypeObject*)>
bool refuses_quickly(PyTypeObject* type, const py::detail::type_info* target, bool convert,
                     PlainClass&& plain_class = is_plain_class) {
  if (target == nullptr || type == target->type) return false;
  if (plain_class(type)) {
    return has_no_fallback_in(target, convert) && !PyType_IsSubtype(type, target->type);
  }
  return is_plain_builtin(type) && has_no_fallback_in(target, convert);
}

// True for an instance that Class.__new__ made without __init__: it holds no
// value, and pybind11 would hand the member fresh uninitialised storage (the
// value is allocated lazily on first conversion), so reads give garbage and a
// parser or collection crashes. Such an instance matches no overload.
inline bool holds_no_value(PyObject* src, const py::detail::type_info* target) {
  PyTypeObject* const type = Py_TYPE(src);
  if (target == nullptr || (type != target->type && py::detail::get_type_info(type) == nullptr)) {
    return false;
  }
  auto* const inst = reinterpret_cast<py::detail::instance*>(src);
  if (inst->simple_layout) return inst->simple_value_holder[0] == nullptr;
  for (auto v_h : py::detail::values_and_holders(inst)) {
    if (v_h.value_ptr() == nullptr) return true;
  }
  return false;
}

}  // namespace kelvra::python

namespace pybind11::detail {

// Outside namespace kelvra, so that only argument-dependent lookup finds the
// marker: it does for the classes of kelvra and for templates over them,
// which have casters of their own (lists, optionals, tuples) and stay out.
template <class T>
concept kelvra_library_class =
    std::is_class_v<T> && !kelvra::python::is_template_instance<T>::value &&
    requires(const T* value) {
  python_caster_marker(value);
};

template <kelvra_library_class T>
class type_caster<T> : public type_caster_base<T> {
 public:
  bool load(handle src, bool convert) {
    if (src.is_none()) return false;
    if (src && kelvra::python::refuses_quickly(Py_TYPE(src.ptr()), this->typeinfo, convert)) {
      return false;
    }
    if (src && kelvra::python::holds_no_value(src.ptr(), this->typeinfo)) return false;
    return type_caster_base<T>::load(src, convert);
  }
};

}  // namespace pybind11::detail
