// Argument conversion of the library's classes: pybind11's own, with a quick
// "no" for an instance of another class of this module.
//
// When a Python object is not of the class an argument needs, pybind11's
// caster goes on to its fallbacks for objects of other extension modules: a
// type attribute lookup that raises and swallows AttributeError under
// pybind11's metaclass and, with conversions allowed, a Python-level call of
// the object's _pybind11_conduit_v1_ method; some 600 ns for every overload
// tried before the one that matches. For an object whose class this module
// registered, those fallbacks can only repeat the type test that just failed,
// so the caster answers at once; every other object (from another module, of
// a Python subclass, None, a number) goes through pybind11's caster unchanged.
//
// The caster applies by itself to every non-template class declared directly
// in namespace kelvra (found through argument-dependent lookup of the marker
// below), provided this header is seen before the class is first converted:
// bind_common.h includes it, and every binding unit includes bind_common.h
// first.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <type_traits>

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
// the object to the module-local loader of another extension module.
inline PyObject* module_local_key() {
  static PyObject* const key = PyUnicode_InternFromString(PYBIND11_MODULE_LOCAL_ID);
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

// True when `type` is exactly a class that this module registered, globally
// (not a Python subclass, which could carry an instance dictionary or
// attribute hooks of its own).
inline bool is_registered_exactly(PyTypeObject* type) {
  if (!py::detail::type_is_managed_by_our_internals(type)) return false;
  const auto& registered = py::detail::all_type_info(type);
  return registered.size() == 1 && registered.front()->type == type &&
         !registered.front()->module_local;
}

// True when neither `type` nor its metaclass offers pybind11 a module-local
// loader of another extension module, and attribute lookup on `type` is
// pybind11's (no metaclass of its own with attribute hooks).
inline bool carries_no_foreign_marker(PyTypeObject* type) {
  PyTypeObject* const metatype = Py_TYPE(reinterpret_cast<PyObject*>(type));
  return metatype->tp_getattro == py::detail::pybind11_meta_getattro &&
         _PyType_Lookup(type, module_local_key()) == nullptr &&
         _PyType_Lookup(metatype, module_local_key()) == nullptr;
}

// True for the classes whose instances give pybind11's foreign-object
// fallbacks no way in: their only route into another class is the type test.
inline bool is_plain_class(PyTypeObject* type) {
  return is_registered_exactly(type) && carries_no_foreign_marker(type);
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
// running its fallbacks; false when the stock caster has to decide (None
// among others: with conversions it becomes a null pointer).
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
    if (src && kelvra::python::refuses_quickly(Py_TYPE(src.ptr()), this->typeinfo, convert)) {
      return false;
    }
    return type_caster_base<T>::load(src, convert);
  }
};

}  // namespace pybind11::detail
