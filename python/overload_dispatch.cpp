#include "overload_dispatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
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
// process, so a record cannot outlive its key.
std::unordered_map<Impl, std::span<const ParamType>>& recorded() {
  static auto* const overloads = new std::unordered_map<Impl, std::span<const ParamType>>();
  return *overloads;
}

// One parameter with what its argument record says, copied out so that a
// call reads one compact block.
struct Param {
  ParamKind kind = ParamKind::unknown;
  bool none_ok = true;                  // pybind11 lets None through to the caster
  PyTypeObject* type = nullptr;         // instance kinds: the class
  const pyd::type_info* cls = nullptr;  // and its type info
  PyObject* name = nullptr;             // interned keyword name, if named
  PyObject* default_value = nullptr;    // borrowed from the record
};

struct Overload {
  const pyd::function_record* rec = nullptr;
  bool only_instances = true;  // every parameter a class (or the new instance)
  bool constructor = false;
  std::uint16_t nparams = 0;
  std::array<Param, kMaxParams> params{};
};

struct Plan {
  std::vector<Overload> overloads;
  PyTypeObject* scope = nullptr;               // constructors: the class
  const pyd::type_info* scope_info = nullptr;  // and its type info
};

PyObject* instance_base = nullptr;  // pybind11's common base of every instance
std::size_t direct_call_count = 0;  // under the interpreter lock

Param param_of(const ParamType& type, const pyd::argument_record* arg) {
  Param param{type.kind};
  if (type.cls != nullptr) {
    param.cls = pyd::get_type_info(*type.cls);
    param.type = param.cls != nullptr ? param.cls->type : nullptr;
    if (param.cls == nullptr) param.kind = ParamKind::unknown;  // not a class pybind11 knows
  }
  if (arg != nullptr) {
    param.none_ok = arg->none;
    param.default_value = arg->value.ptr();
    if (arg->name != nullptr) param.name = PyUnicode_InternFromString(arg->name);
  }
  return param;
}

// The overload as the front end sees it, if its parameters were recorded and
// pybind11 binds them plainly: no *args, **kwargs, keyword- or
// positional-only markers, no old-style constructor.
std::optional<Overload> overload_of(const pyd::function_record& rec) {
  const auto it = recorded().find(rec.impl);
  if (it == recorded().end() || it->second.size() != rec.nargs || rec.has_args || rec.has_kwargs ||
      rec.nargs_pos != rec.nargs || rec.nargs_pos_only != 0 || rec.nargs > kMaxParams ||
      (rec.is_constructor && !rec.is_new_style_constructor)) {
    return std::nullopt;
  }
  Overload o{&rec};
  o.constructor = rec.is_new_style_constructor;
  o.nparams = rec.nargs;
  for (std::size_t j = 0; j < o.nparams; ++j) {
    const Param& p = o.params[j] =
        param_of(it->second[j], j < rec.args.size() ? &rec.args[j] : nullptr);
    o.only_instances =
        o.only_instances && (p.kind == ParamKind::instance || p.kind == ParamKind::new_instance);
  }
  return o;
}

// ---------------------------------------------------------------- judging

enum class Verdict : std::uint8_t { loads, refuses, unsure };

// Per call: whether a positional argument is refused by every class but its
// own, in both passes: a plain number, string or container, or an instance
// of a plain class whose only bases are pybind11's instance base and object.
class Exclusive {
 public:
  explicit Exclusive(PyObject* const* args) : args_(args) {}

  bool operator()(std::size_t j) {
    if ((known_ >> j & 1U) == 0) {
      known_ |= 1U << j;
      exclusive_ |= static_cast<std::uint32_t>(of(Py_TYPE(args_[j]))) << j;
    }
    return exclusive_ >> j & 1U;
  }

 private:
  static bool of(PyTypeObject* type) {
    PyObject* const mro = type->tp_mro;
    return is_plain_builtin(type) ||
           (is_plain_class(type) && mro != nullptr && PyTuple_GET_SIZE(mro) == 3 &&
            PyTuple_GET_ITEM(mro, 1) == instance_base &&
            PyTuple_GET_ITEM(mro, 2) == reinterpret_cast<PyObject*>(&PyBaseObject_Type));
  }

  PyObject* const* args_;
  std::uint32_t known_ = 0;
  std::uint32_t exclusive_ = 0;
};

// An instance of the class loads without conversion; class_caster.h knows
// which other objects pybind11 refuses in both passes without Python code.
Verdict judge_instance(PyObject* value, const Param& param) {
  if (Py_TYPE(value) == param.type) return Verdict::loads;
  return refuses_quickly(Py_TYPE(value), param.cls, true) ? Verdict::refuses : Verdict::unsure;
}

// pybind11 takes a float in either pass. An object without number slots is
// refused in both: converting it fails before any Python code could run.
Verdict judge_number(PyObject* value) {
  if (PyFloat_Check(value)) return Verdict::loads;
  return PyNumber_Check(value) ? Verdict::unsure : Verdict::refuses;
}

// A list or tuple is converted element by element, in order: the first
// element that does not load decides. Other sequences are left to pybind11,
// since their iteration may run Python code (a generator is consumed).
template <class Judge>
Verdict judge_elements(PyObject* value, Judge&& judge) {
  if (!PyList_CheckExact(value) && !PyTuple_CheckExact(value)) return Verdict::unsure;
  PyObject* const* items = PySequence_Fast_ITEMS(value);
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(value); ++i) {
    if (const Verdict v = judge(items[i]); v != Verdict::loads) return v;
  }
  return Verdict::loads;
}

Verdict judge(const Param& param, PyObject* value) {
  switch (param.kind) {
    case ParamKind::new_instance:
      return Verdict::loads;
    case ParamKind::instance:
      return judge_instance(value, param);
    case ParamKind::optional_instance:
      return value == Py_None ? Verdict::loads : judge_instance(value, param);
    case ParamKind::instances:
      return judge_elements(value, [&](PyObject* v) { return judge_instance(v, param); });
    case ParamKind::number:
      return judge_number(value);
    case ParamKind::numbers:
      return judge_elements(value, judge_number);
    case ParamKind::unknown:
      break;
  }
  return Verdict::unsure;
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

// Puts into `values` the object each parameter of `o` receives, by the rules
// of pybind11's dispatcher: positional arguments first (none of them also
// given by keyword, None only where allowed), then keywords by name, then
// defaults, every keyword used. `refuses` where the dispatcher would pass
// over the overload before converting anything.
Verdict bind(const Overload& o, PyObject* const* args, std::size_t nargs, PyObject* kwnames,
             PyObject** values) {
  const std::size_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  if (nargs > o.nparams) return Verdict::refuses;
  std::size_t used = 0;
  for (std::size_t j = o.constructor ? 1 : 0; j < o.nparams; ++j) {
    const Param& p = o.params[j];
    const Py_ssize_t k = nkw > 0 && p.name != nullptr ? keyword_index(kwnames, p.name) : -1;
    PyObject* value = p.default_value;
    if (j < nargs) {
      if (k >= 0) return Verdict::refuses;  // given twice
      value = args[j];
    } else if (k >= 0) {
      value = args[nargs + static_cast<std::size_t>(k)];
      ++used;
    }
    if (value == nullptr || (!p.none_ok && value == Py_None)) return Verdict::refuses;
    values[j] = value;
  }
  return used < nkw ? Verdict::refuses : Verdict::loads;
}

// Whether the arguments surely pass `o` over, load into it without
// conversion (`values` then holds what each parameter receives), or leave it
// to pybind11.
Verdict judge_overload(const Overload& o, PyObject* const* args, std::size_t nargs,
                       PyObject* kwnames, Exclusive& exclusive, PyObject** values) {
  if (o.only_instances && kwnames == nullptr && nargs == o.nparams) {
    // The common case, by classes alone: the first argument not of its
    // parameter's class decides.
    std::size_t j = 0;
    while (j < nargs && (o.params[j].type == nullptr || o.params[j].type == Py_TYPE(args[j]))) ++j;
    if (j == nargs) {
      std::copy(args, args + nargs, values);
      return Verdict::loads;
    }
    if (exclusive(j) && has_no_fallback_in(o.params[j].cls, true)) return Verdict::refuses;
  }
  Verdict verdict = bind(o, args, nargs, kwnames, values);
  for (std::size_t j = 0; j < o.nparams && verdict == Verdict::loads; ++j) {
    verdict = judge(o.params[j], values[j]);
  }
  return verdict;
}

// ---------------------------------------------------------------- calling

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

// Calls `o` with the bound values as pybind11's first pass calls an overload
// (no conversions), and handles its result the way the dispatcher does.
// Sets `retry` when the overload turned the arguments down after all.
PyObject* call_directly(const Overload& o, PyObject* const* args, std::size_t nargs,
                        PyObject* const* values, pyd::value_and_holder& slot, bool& retry) {
  pyd::function_call call(*o.rec, nargs > 0 ? args[0] : nullptr);
  if (o.constructor) {
    if (slot) slot.type->dealloc(slot);
    call.init_self = args[0];
    call.args.emplace_back(reinterpret_cast<PyObject*>(&slot));
  }
  for (std::size_t j = o.constructor ? 1 : 0; j < o.nparams; ++j) call.args.push_back(values[j]);
  while (call.args_convert.size() < o.nparams) call.args_convert.push_back(false);
  py::handle result;
  try {
    pyd::loader_life_support guard{};
    result = o.rec->impl(call);
  } catch (py::reference_cast_error&) {
    result = PYBIND11_TRY_NEXT_OVERLOAD;
  }
  retry = result.ptr() == PYBIND11_TRY_NEXT_OVERLOAD;
  if (retry) return nullptr;
  ++direct_call_count;
  if (!result) return unconvertible_result(*o.rec);
  if (o.rec->is_constructor && !slot.holder_constructed()) {
    slot.type->init_instance(reinterpret_cast<pyd::instance*>(args[0]), nullptr);
  }
  return result.ptr();
}

// Calls the overload that the arguments decide directly, or leaves the call
// to pybind11's dispatcher.
PyObject* dispatch(const Plan& plan, PyObject* self, PyObject* const* args, std::size_t nargsf,
                   PyObject* kwnames) {
  const std::size_t nargs = PyVectorcall_NARGS(nargsf);
  pyd::value_and_holder slot;  // of the instance a constructor makes
  if (plan.scope != nullptr) {
    // pybind11 refuses a wrong self and ignores a second __init__.
    const bool fresh = nargs > 0 && PyObject_TypeCheck(args[0], plan.scope) &&
                       !(slot = reinterpret_cast<pyd::instance*>(args[0])->get_value_and_holder(
                             plan.scope_info, true))
                            .instance_registered();
    if (!fresh) return stock::dispatcher(self, args, nargsf, kwnames);
  }
  Exclusive exclusive(args);
  std::array<PyObject*, kMaxParams> values{};
  bool retry = true;
  PyObject* result = nullptr;
  try {
    for (const Overload& o : plan.overloads) {
      const Verdict v = judge_overload(o, args, nargs, kwnames, exclusive, values.data());
      if (v == Verdict::loads) result = call_directly(o, args, nargs, values.data(), slot, retry);
      if (v != Verdict::refuses) break;
    }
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
  return retry ? stock::dispatcher(self, args, nargsf, kwnames) : result;
}

// ---------------------------------------------------------------- installing

// Every function with a front end has an entry point of its own, which knows
// its plan by its index, so a call looks nothing up. Functions past the last
// entry point keep pybind11's dispatcher alone. Plans live as long as the
// process, like the functions they serve.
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

// The function object of a module or class member, if it is one.
PyObject* function_of(py::handle member) {
  if (PyInstanceMethod_Check(member.ptr())) return PyInstanceMethod_GET_FUNCTION(member.ptr());
  if (py::isinstance(member, reinterpret_cast<PyObject*>(&PyStaticMethod_Type))) {
    return member.attr("__func__").ptr();  // held by the static method
  }
  return member.ptr();
}

// Puts the front end before one of this module's overloaded functions whose
// first overload was recorded.
void install(py::handle member) {
  static constexpr auto kEntries = entries(std::make_index_sequence<kMaxPlans>{});
  PyObject* const fn = function_of(member);
  if (!PyCFunction_Check(fn) || PyCFunction_GET_SELF(fn) == nullptr) return;
  const auto* head = pyd::function_record_ptr_from_PyObject(PyCFunction_GET_SELF(fn));
  PyMethodDef* const def = reinterpret_cast<PyCFunctionObject*>(fn)->m_ml;
  if (head == nullptr || head->next == nullptr || def != head->def ||
      def->ml_meth != as_method(&stock::dispatcher) || plan_count == kMaxPlans) {
    return;
  }
  Plan plan;
  if (head->is_constructor) {
    plan.scope = reinterpret_cast<PyTypeObject*>(head->scope.ptr());
    plan.scope_info = pyd::get_type_info(plan.scope);
    if (plan.scope_info == nullptr) return;
  }
  // From the first overload not recorded on, pybind11 decides.
  for (const auto* rec = head; rec != nullptr; rec = rec->next) {
    auto o = overload_of(*rec);
    if (!o) break;
    plan.overloads.push_back(*o);
  }
  if (plan.overloads.empty()) return;
  plans[plan_count] = new Plan(std::move(plan));
  def->ml_meth = as_method(kEntries[plan_count++]);
}

}  // namespace

void record_overload(Impl impl, std::span<const ParamType> types) { recorded()[impl] = types; }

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
