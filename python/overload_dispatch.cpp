#include "overload_dispatch.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "class_caster.h"

// The pybind11 3.0.4 internals the dispatch relies on: function_record and
// argument_record (read), function_record_ptr_from_PyObject, the dispatcher,
// how it calls an overload in its first pass (function_call,
// loader_life_support, value_and_holder, instance, PYBIND11_TRY_NEXT_OVERLOAD,
// reference_cast_error, the TypeError for a result it cannot convert,
// try_translate_exceptions), get_type_info, type_info and get_internals();
// in overload_dispatch.h process_attribute, type_caster_generic and
// make_caster; in class_caster.h type_info, all_type_info, instance and
// values_and_holders.

namespace kelvra::python {

namespace {

namespace pyd = py::detail;

struct stock : py::cpp_function {
  using py::cpp_function::dispatcher;
};

using Impl = py::handle (*)(pyd::function_call&);
using Entry = PyObject* (*)(PyObject*, PyObject* const*, std::size_t, PyObject*);

// Up to this many parameters an overload can be called directly.
constexpr std::size_t kMaxParams = 8;

// The recorded parameters by the call step of their overloads: a call step
// converts the arguments of one C++ signature and lives as long as the
// process.
std::unordered_map<Impl, std::span<const ParamType>> recorded;

// A parameter as a call reads it: the class resolved once, the keyword name
// interned so that keywords compare by identity.
struct Param {
  ParamKind kind = ParamKind::unknown;
  bool none_ok = true;                  // pybind11 lets None through to the caster
  PyTypeObject* type = nullptr;         // the class of the instance kinds
  const pyd::type_info* cls = nullptr;  // and its type info
  PyObject* name = nullptr;             // if named
  PyObject* default_value = nullptr;    // borrowed from the record
};

struct Overload {
  const pyd::function_record* rec = nullptr;
  std::size_t first = 0;  // 1 for a constructor: pybind11 passes the new value's slot first
  std::size_t nparams = 0;
  std::array<Param, kMaxParams> params{};
};

struct Plan {
  std::vector<Overload> overloads;
  const pyd::type_info* scope = nullptr;  // constructors: the class
};

PyObject* instance_base = nullptr;  // pybind11's common base of every instance
std::size_t direct_call_count = 0;  // under the interpreter lock

// Reads `rec` into `o` if its parameters were recorded and pybind11 binds
// them plainly: no *args, **kwargs, keyword- or positional-only markers, no
// old-style constructor.
bool read_overload(const pyd::function_record& rec, Overload& o) {
  const auto it = recorded.find(rec.impl);
  if (it == recorded.end() || it->second.size() != rec.nargs || rec.has_args || rec.has_kwargs ||
      rec.nargs_pos != rec.nargs || rec.nargs_pos_only != 0 || rec.nargs > kMaxParams ||
      rec.is_constructor != rec.is_new_style_constructor) {
    return false;
  }
  o = {&rec, rec.is_constructor ? 1U : 0U, rec.nargs};
  for (std::size_t j = 0; j < rec.nargs; ++j) {
    const ParamType& type = it->second[j];
    Param& p = o.params[j] = {type.kind};
    if (type.cls != nullptr && (p.cls = pyd::get_type_info(*type.cls)) == nullptr) {
      p.kind = ParamKind::unknown;  // not a class pybind11 knows
    }
    p.type = p.cls != nullptr ? p.cls->type : nullptr;
    if (j < rec.args.size()) {
      p.none_ok = rec.args[j].none;
      p.default_value = rec.args[j].value.ptr();
      if (rec.args[j].name != nullptr) p.name = PyUnicode_InternFromString(rec.args[j].name);
    }
  }
  return true;
}

enum class Verdict : std::uint8_t { loads, refuses, unsure };

// Whether objects of a type are refused by every class but their own, in
// both passes: plain numbers, strings and containers, and instances of a
// plain class whose only bases are pybind11's instance base and object. The
// overloads tried in a row ask about the same arguments, so a call keeps the
// answer for the type asked last.
struct Exclusive {
  PyTypeObject* type = nullptr;
  bool exclusive = false;

  bool operator()(PyTypeObject* t) {
    if (t != type) {
      PyObject* const mro = t->tp_mro;
      *this = {t,
               is_plain_builtin(t) ||
                   (is_plain_class(t) && mro != nullptr && PyTuple_GET_SIZE(mro) == 3 &&
                    PyTuple_GET_ITEM(mro, 1) == instance_base &&
                    PyTuple_GET_ITEM(mro, 2) == reinterpret_cast<PyObject*>(&PyBaseObject_Type))};
    }
    return exclusive;
  }
};

// One object for a class or a number. An instance of the class loads without
// conversion, and so does a float into a number; pybind11 refuses in both
// passes an exclusive object of another class without implicit conversions,
// and a number without number slots before any Python code could run.
inline Verdict judge_one(const Param& p, PyObject* value, Exclusive& last) {
  if (p.type != nullptr) {
    if (Py_TYPE(value) == p.type) return Verdict::loads;
    return last(Py_TYPE(value)) && has_no_fallback_in(p.cls, true) ? Verdict::refuses
                                                                   : Verdict::unsure;
  }
  if (PyFloat_Check(value)) return Verdict::loads;
  return PyNumber_Check(value) ? Verdict::unsure : Verdict::refuses;
}

// A list or tuple is converted element by element, in order: the first
// element that does not load decides. Other sequences are left to pybind11,
// since their iteration may run Python code (a generator is consumed).
Verdict judge(const Param& p, PyObject* value, Exclusive& last) {
  if (p.kind == ParamKind::unknown) return Verdict::unsure;
  if (p.kind == ParamKind::optional_instance && value == Py_None) return Verdict::loads;
  if (p.kind != ParamKind::instances && p.kind != ParamKind::numbers) {
    return judge_one(p, value, last);
  }
  if (!PyList_CheckExact(value) && !PyTuple_CheckExact(value)) return Verdict::unsure;
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(value); ++i) {
    const Verdict v = judge_one(p, PySequence_Fast_ITEMS(value)[i], last);
    if (v != Verdict::loads) return v;
  }
  return Verdict::loads;
}

// pybind11's keyword lookup: the keyword of equal text, if any (a call never
// repeats a keyword). `name` is interned, so an interned keyword of equal text
// is the very same object and only the others need comparing.
Py_ssize_t keyword_index(PyObject* kwnames, PyObject* name) {
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(kwnames); ++i) {
    PyObject* const keyword = PyTuple_GET_ITEM(kwnames, i);
    if (keyword == name) return i;
    if (!PyUnicode_CHECK_INTERNED(keyword) && PyUnicode_Compare(keyword, name) == 0) return i;
  }
  return -1;
}

// The object each parameter of `o` receives, by the rules of pybind11's
// dispatcher: positional arguments first (none of them also given by
// keyword), then keywords by name, then defaults, every keyword used. The
// arguments themselves when they match the parameters one to one, else
// `values` filled in; null where the dispatcher passes over the overload
// before converting anything.
PyObject* const* bind(const Overload& o, PyObject* const* args, std::size_t nargs,
                      PyObject* kwnames, PyObject** values) {
  if (kwnames == nullptr && nargs == o.nparams) return args;
  if (nargs > o.nparams) return nullptr;
  const std::size_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  std::size_t used = 0;
  for (std::size_t j = o.first; j < o.nparams; ++j) {
    const Param& p = o.params[j];
    PyObject* value = j < nargs ? args[j] : nullptr;
    if (nkw > 0 && p.name != nullptr) {
      if (const Py_ssize_t k = keyword_index(kwnames, p.name); k >= 0) {
        if (value != nullptr) return nullptr;  // given twice
        value = args[nargs + static_cast<std::size_t>(k)];
        ++used;
      }
    }
    if ((values[j] = value != nullptr ? value : p.default_value) == nullptr) return nullptr;
  }
  return used == nkw ? values : nullptr;
}

// Whether the arguments surely pass `o` over, load into it without
// conversion (`given` then holds what each parameter receives), or leave it
// to pybind11. pybind11 refuses None where the argument record says so, then
// converts in order and stops at the first argument that fails: the first
// that does not surely load decides.
Verdict judge(const Overload& o, PyObject* const* args, std::size_t nargs, PyObject* kwnames,
              Exclusive& last, PyObject** values, PyObject* const*& given) {
  given = bind(o, args, nargs, kwnames, values);
  if (given == nullptr) return Verdict::refuses;
  for (std::size_t j = o.first; j < o.nparams; ++j) {
    const Param& p = o.params[j];
    if (p.kind == ParamKind::instance && Py_TYPE(given[j]) == p.type) continue;  // the common case
    if (given[j] == Py_None && !p.none_ok) return Verdict::refuses;
    if (const Verdict v = judge(p, given[j], last); v != Verdict::loads) return v;
  }
  return Verdict::loads;
}

// pybind11's dispatcher's TypeError for a result it cannot convert.
PyObject* unconvertible_result(const pyd::function_record& rec) {
  std::string msg =
      "Unable to convert function return value to a Python type! The signature was\n\t";
  msg += rec.signature;
  if (msg.find("std::") != std::string::npos) {
    msg +=
        "\n\nDid you forget to `#include <pybind11/stl.h>`? Or <pybind11/complex.h>,\n"
        "<pybind11/functional.h>, <pybind11/chrono.h>, etc. Some automatic\n"
        "conversions are optional and require extra headers to be included\n"
        "when compiling your pybind11 module.";
  }
  if (PyErr_Occurred() != nullptr) {
    py::raise_from(PyExc_TypeError, msg.c_str());
  } else {
    py::set_error(PyExc_TypeError, msg.c_str());
  }
  return nullptr;
}

// Calls `o` with `given` as pybind11's first pass calls an overload and
// handles the result as its dispatcher does; PYBIND11_TRY_NEXT_OVERLOAD when
// the overload turned the objects down after all (an instance without value).
PyObject* call_directly(const Overload& o, PyObject* parent, PyObject* const* given,
                        pyd::value_and_holder& slot) {
  pyd::function_call call(*o.rec, parent);
  if (o.first == 1) {
    if (slot) slot.type->dealloc(slot);
    call.init_self = parent;
    call.args.emplace_back(reinterpret_cast<PyObject*>(&slot));
  }
  for (std::size_t j = o.first; j < o.nparams; ++j) call.args.push_back(given[j]);
  while (call.args_convert.size() < o.nparams) call.args_convert.push_back(false);
  py::handle result;
  try {
    pyd::loader_life_support guard{};
    result = o.rec->impl(call);
  } catch (py::reference_cast_error&) {
    return PYBIND11_TRY_NEXT_OVERLOAD;
  }
  if (result.ptr() == PYBIND11_TRY_NEXT_OVERLOAD) return result.ptr();
  ++direct_call_count;
  if (!result) return unconvertible_result(*o.rec);
  if (o.first == 1 && !slot.holder_constructed()) {
    slot.type->init_instance(reinterpret_cast<pyd::instance*>(parent), nullptr);
  }
  return result.ptr();
}

// Calls the overload that the arguments decide directly, or leaves the call
// to pybind11's dispatcher; C++ exceptions become Python errors as there.
PyObject* dispatch(const Plan& plan, PyObject* self, PyObject* const* args, std::size_t nargsf,
                   PyObject* kwnames) try {
  const std::size_t nargs = PyVectorcall_NARGS(nargsf);
  pyd::value_and_holder slot;  // of the instance a constructor makes
  if (plan.scope != nullptr) {
    // pybind11 refuses a wrong self and ignores a second __init__.
    const bool fresh =
        nargs > 0 && PyObject_TypeCheck(args[0], plan.scope->type) &&
        !(slot = reinterpret_cast<pyd::instance*>(args[0])->get_value_and_holder(plan.scope, true))
             .instance_registered();
    if (!fresh) return stock::dispatcher(self, args, nargsf, kwnames);
  }
  Exclusive last;
  std::array<PyObject*, kMaxParams> values{};
  for (const Overload& o : plan.overloads) {
    PyObject* const* given = nullptr;
    const Verdict v = judge(o, args, nargs, kwnames, last, values.data(), given);
    if (v == Verdict::loads) {
      PyObject* const result = call_directly(o, nargs > 0 ? args[0] : nullptr, given, slot);
      if (result != PYBIND11_TRY_NEXT_OVERLOAD) return result;
    }
    if (v != Verdict::refuses) break;
  }
  return stock::dispatcher(self, args, nargsf, kwnames);
} catch (py::error_already_set& e) {
  e.restore();
  return nullptr;
#ifdef __GLIBCXX__
} catch (abi::__forced_unwind&) {
  throw;
#endif
} catch (...) {
  pyd::try_translate_exceptions();
  return nullptr;
}

// Every function with a front end has an entry point of its own that knows
// its plan by index, so a call looks nothing up; functions past the last
// entry point keep pybind11's dispatcher. Plans live as long as the process,
// like the functions they serve.
constexpr std::size_t kMaxPlans = 256;
std::array<const Plan*, kMaxPlans> plans{};
std::size_t plan_count = 0;

template <std::size_t N>
PyObject* entry(PyObject* self, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
  return dispatch(*plans[N], self, args, nargsf, kwnames);
}

template <std::size_t... N>
constexpr std::array<Entry, sizeof...(N)> entries(std::index_sequence<N...>) {
  return {&entry<N>...};
}

PyCFunction as_method(Entry f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

// Puts the front end before one of this module's overloaded functions whose
// first overload was recorded (methods and static methods wrap theirs).
void install(py::handle member) {
  static constexpr auto kEntries = entries(std::make_index_sequence<kMaxPlans>{});
  const py::object fn = py::getattr(member, "__func__", member);
  if (!PyCFunction_Check(fn.ptr()) || PyCFunction_GET_SELF(fn.ptr()) == nullptr) return;
  const auto* head = pyd::function_record_ptr_from_PyObject(PyCFunction_GET_SELF(fn.ptr()));
  PyMethodDef* const def = reinterpret_cast<PyCFunctionObject*>(fn.ptr())->m_ml;
  if (head == nullptr || head->next == nullptr || def != head->def ||
      def->ml_meth != as_method(&stock::dispatcher) || plan_count == kMaxPlans) {
    return;
  }
  Plan plan;
  if (head->is_constructor &&
      (plan.scope = pyd::get_type_info(reinterpret_cast<PyTypeObject*>(head->scope.ptr()))) ==
          nullptr) {
    return;
  }
  // From the first overload not recorded on, pybind11 decides.
  Overload o;
  for (const auto* rec = head; rec != nullptr && read_overload(*rec, o); rec = rec->next) {
    plan.overloads.push_back(o);
  }
  if (plan.overloads.empty()) return;
  plans[plan_count] = new Plan(std::move(plan));
  def->ml_meth = as_method(kEntries[plan_count++]);
}

}  // namespace

void record_overload(Impl impl, std::span<const ParamType> types) { recorded[impl] = types; }

std::size_t direct_calls() { return direct_call_count; }

void dispatch_overloads_directly(py::module_& m) {
  adopt_module_classes(m);
  instance_base = pyd::get_internals().instance_base;
  for (auto item : m.attr("__dict__").cast<py::dict>()) {
    if (!PyType_Check(item.second.ptr())) {
      install(item.second);
    } else if (pyd::get_type_info(reinterpret_cast<PyTypeObject*>(item.second.ptr()))) {
      for (auto member : item.second.attr("__dict__").attr("values")()) install(member);
    }
  }
}

}  // namespace kelvra::python
