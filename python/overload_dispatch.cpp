#include "overload_dispatch.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "class_caster.h"

namespace kelvra::python {

namespace {

namespace pyd = py::detail;

// pybind11's own dispatcher, for every call the front end leaves to it.
struct stock : py::cpp_function {
  using py::cpp_function::dispatcher;
};

// Up to this many parameters an overload can be called directly.
constexpr std::size_t kMaxParams = 8;
// Up to this many keyword arguments a call is bound by the front end.
constexpr std::size_t kMaxKeywords = 16;

// What a parameter's caster is, read from its type in pybind11's signature.
enum class Kind : std::uint8_t {
  unknown,            // anything else: only pybind11 can say
  constructor_self,   // the value slot of a new instance
  instance,           // a library class, by value, reference or pointer
  optional_instance,  // std::optional of a library class
  instances,          // a sequence of a library class (std::vector)
  number,             // double
  numbers,            // a sequence of doubles
};

// One parameter of an overload, with what pybind11's function record says
// about it, copied out so that a call reads one compact block.
struct Param {
  Kind kind = Kind::unknown;
  bool recorded = false;                // pybind11 keeps an argument record for it
  bool none_ok = true;                  // the record lets None through to the caster
  PyTypeObject* type = nullptr;         // instance kinds: the class
  const pyd::type_info* cls = nullptr;  // and its type info
  PyObject* name = nullptr;             // interned keyword name, if named
  PyObject* default_value = nullptr;    // borrowed from the record
};

struct Overload {
  const pyd::function_record* rec = nullptr;
  bool direct = false;  // bound and judged here; otherwise pybind11 decides
  bool constructor = false;
  std::uint16_t nparams = 0;
  std::uint16_t nrecords = 0;
  std::uint32_t refuse_none = 0;  // bit j: the record of parameter j refuses None
  bool only_instances = false;    // every parameter a class (or the new instance)
  // The parameters' classes side by side (null for the new instance): the
  // common case compares the arguments' classes with them and nothing else.
  std::array<PyTypeObject*, kMaxParams> types{};
  std::array<Param, kMaxParams> params{};
};

struct Plan {
  std::vector<Overload> overloads;
  PyTypeObject* scope = nullptr;               // constructors: the class
  const pyd::type_info* scope_info = nullptr;  // and its type info
};

// The plans by the head of their overload chain: an open-addressing table,
// filled once at start-up and read on every call. Plans live as long as the
// process, like the function objects they serve.
class PlanTable {
 public:
  const Plan* find(const pyd::function_record* head) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = index(head);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].head == head) return slots_[i].plan;
      if (slots_[i].head == nullptr) return nullptr;
    }
  }

  void add(const pyd::function_record* head, Plan plan) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    put(head, new Plan(std::move(plan)));
    ++count_;
  }

 private:
  struct Slot {
    const pyd::function_record* head = nullptr;
    const Plan* plan = nullptr;
  };

  std::size_t index(const pyd::function_record* head) const {
    return (reinterpret_cast<std::uintptr_t>(head) >> 4) & (slots_.size() - 1);
  }

  void put(const pyd::function_record* head, const Plan* plan) {
    std::size_t i = index(head);
    while (slots_[i].head != nullptr) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {head, plan};
  }

  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.head != nullptr) put(slot.head, slot.plan);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

PlanTable& plans() {
  static auto* const table = new PlanTable();
  return *table;
}

// pybind11's common base of every instance.
PyObject*& instance_base() {
  static PyObject* base = nullptr;
  return base;
}

// ---------------------------------------------------------------- reading

// The text pybind11 writes for a caster's name in an argument position:
// "@arg@return@" pairs give their first text, "!" escapes a special character.
std::string argument_text(const char* descr) {
  std::string out;
  for (const char* p = descr; *p != '\0'; ++p) {
    if (*p == '@') {
      const char next = p[1];
      if (next == '^' || next == '$' || next == '!') {
        ++p;
        continue;
      }
      for (++p; *p != '\0' && *p != '@'; ++p) out += *p;
      if (*p == '@') ++p;
      while (*p != '\0' && *p != '@') ++p;
      if (*p == '\0') break;
    } else if (*p == '!' && p[1] != '\0' && std::strchr("!@%{}-", p[1]) != nullptr) {
      out += *++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The signature texts of the casters the front end understands, taken from
// pybind11's own casters so that they follow its wording.
struct Wording {
  std::string number = argument_text(pyd::make_caster<double>::name.text);
  std::string sequence_head, sequence_tail, optional_tail;

  Wording() {
    const std::string seq = argument_text(pyd::make_caster<std::vector<double>>::name.text);
    const std::string opt = argument_text(pyd::make_caster<std::optional<double>>::name.text);
    if (const auto at = seq.find(number); at != std::string::npos) {
      sequence_head = seq.substr(0, at);
      sequence_tail = seq.substr(at + number.size());
    }
    if (opt.rfind(number, 0) == 0) optional_tail = opt.substr(number.size());
  }
};

// The module's classes under both names a signature may give them: the
// Python one and, for a class registered after the function, the C++ one.
using ClassNames = std::unordered_map<std::string, const pyd::type_info*>;

ClassNames class_names(const py::module_& m) {
  ClassNames names;
  for (auto item : m.attr("__dict__").cast<py::dict>()) {
    py::handle value = item.second;
    if (!PyType_Check(value.ptr())) continue;
    auto* type = reinterpret_cast<PyTypeObject*>(value.ptr());
    const auto* info = pyd::get_type_info(type);
    if (info == nullptr || info->type != type) continue;
    names[value.attr("__module__").cast<std::string>() + "." +
          value.attr("__qualname__").cast<std::string>()] = info;
    names[pyd::clean_type_id(info->cpptype->name())] = info;
  }
  return names;
}

Param param_of(std::string_view text, const ClassNames& names, const Wording& words) {
  auto of_class = [&](Kind kind, std::string_view t) {
    Param param;
    if (const auto it = names.find(std::string(t)); it != names.end()) {
      param.kind = kind;
      param.cls = it->second;
      param.type = it->second->type;
    }
    return param;
  };
  auto wrapped = [](std::string_view t, std::string_view head, std::string_view tail) {
    return !tail.empty() && t.size() > head.size() + tail.size() &&
           t.substr(0, head.size()) == head && t.substr(t.size() - tail.size()) == tail;
  };
  if (text == words.number) return {Kind::number};
  if (Param p = of_class(Kind::instance, text); p.cls != nullptr) return p;
  if (wrapped(text, "", words.optional_tail)) {
    return of_class(Kind::optional_instance,
                    text.substr(0, text.size() - words.optional_tail.size()));
  }
  if (wrapped(text, words.sequence_head, words.sequence_tail)) {
    const auto inner =
        text.substr(words.sequence_head.size(),
                    text.size() - words.sequence_head.size() - words.sequence_tail.size());
    if (inner == words.number) return {Kind::numbers};
    return of_class(Kind::instances, inner);
  }
  return {};
}

// Reads the parameter types of a plain overload (no *args, **kwargs, keyword-
// or positional-only markers) from its signature as pybind11 wrote it:
// "(name: type[ = default], ...) -> result". False when the text is not of
// that form; the overload is then left to pybind11.
bool read_params(Overload& o, const ClassNames& names, const Wording& words) {
  const auto& rec = *o.rec;
  const std::string_view sig = rec.signature != nullptr ? rec.signature : "";
  std::size_t at = 0;
  auto expect = [&](std::string_view token) {
    if (sig.substr(at, token.size()) != token) return false;
    at += token.size();
    return true;
  };
  if (!expect("(")) return false;
  for (std::size_t j = 0; j < o.nparams; ++j) {
    const pyd::argument_record* arg = j < rec.args.size() ? &rec.args[j] : nullptr;
    const bool named = arg != nullptr && arg->name != nullptr;
    const std::string name = named ? arg->name
                             : (j == 0 && rec.is_method)
                                 ? "self"
                                 : "arg" + std::to_string(j - rec.is_method);
    if (!expect(name) || !expect(": ")) return false;
    // The type ends at the first ", ", " = " or ")" outside brackets.
    const std::size_t start = at;
    for (int depth = 0; at < sig.size(); ++at) {
      const char c = sig[at];
      if (c == '[' || c == '(') {
        ++depth;
      } else if (depth > 0 && (c == ']' || c == ')')) {
        --depth;
      } else if (depth == 0 &&
                 (c == ')' || sig.substr(at, 2) == ", " || sig.substr(at, 3) == " = ")) {
        break;
      }
    }
    Param param = param_of(sig.substr(start, at - start), names, words);
    if (arg != nullptr && arg->descr != nullptr &&
        !(expect(" = ") && expect(pyd::replace_newlines_and_squash(arg->descr)))) {
      return false;
    }
    if (!expect(j + 1 < o.nparams ? ", " : ") -> ")) return false;
    if (j == 0 && o.constructor) param = {Kind::constructor_self};
    if (arg != nullptr) {
      param.recorded = true;
      param.none_ok = arg->none;
      param.default_value = arg->value.ptr();
      if (named) param.name = PyUnicode_InternFromString(arg->name);
      if (!arg->none) o.refuse_none |= 1U << j;
    }
    o.params[j] = param;
  }
  return true;
}

Overload overload_of(const pyd::function_record* rec, const ClassNames& names,
                     const Wording& words) {
  Overload o;
  o.rec = rec;
  o.constructor = rec->is_new_style_constructor;
  o.nparams = rec->nargs;
  o.nrecords = static_cast<std::uint16_t>(rec->args.size());
  const bool plain = !rec->has_args && !rec->has_kwargs && rec->nargs_pos == rec->nargs &&
                     rec->nargs_pos_only == 0 && rec->nargs <= kMaxParams &&
                     rec->args.size() <= kMaxParams &&
                     (!rec->is_constructor || rec->is_new_style_constructor);
  o.direct = plain && read_params(o, names, words);
  o.only_instances = o.direct;
  for (std::size_t j = 0; j < o.nparams && o.direct; ++j) {
    o.types[j] = o.params[j].type;
    o.only_instances = o.only_instances && (o.params[j].kind == Kind::instance ||
                                            o.params[j].kind == Kind::constructor_self);
  }
  return o;
}

// ---------------------------------------------------------------- judging

enum class Verdict : std::uint8_t { loads, refuses, unsure };

// Per call: is_plain_class of the argument classes met, remembered.
class PlainClasses {
 public:
  bool operator()(PyTypeObject* type) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (seen_[i].type == type) return seen_[i].plain;
    }
    const bool plain = is_plain_class(type);
    if (count_ < seen_.size()) seen_[count_++] = {type, plain};
    return plain;
  }

 private:
  struct Seen {
    PyTypeObject* type;
    bool plain;
  };
  std::array<Seen, kMaxParams> seen_{};
  std::size_t count_ = 0;
};

// Per call: whether a positional argument is refused by every class but its
// own, in both passes: a plain number, string or container, or an instance
// of a plain class whose only bases are pybind11's instance base and object.
class Exclusive {
 public:
  Exclusive(PyObject* const* args, PlainClasses& plain) : args_(args), plain_(plain) {}

  bool operator()(std::size_t j) {
    if (known_ & (1U << j)) return (exclusive_ >> j) & 1U;
    PyTypeObject* const type = Py_TYPE(args_[j]);
    bool exclusive = is_plain_builtin(type);
    if (!exclusive && plain_(type)) {
      PyObject* const mro = type->tp_mro;
      exclusive = mro != nullptr && PyTuple_GET_SIZE(mro) == 3 &&
                  PyTuple_GET_ITEM(mro, 1) == instance_base() &&
                  PyTuple_GET_ITEM(mro, 2) == reinterpret_cast<PyObject*>(&PyBaseObject_Type);
    }
    known_ |= 1U << j;
    exclusive_ |= static_cast<std::uint32_t>(exclusive) << j;
    return exclusive;
  }

 private:
  PyObject* const* args_;
  PlainClasses& plain_;
  std::uint32_t known_ = 0;
  std::uint32_t exclusive_ = 0;
};

// An instance of the class loads without conversion; class_caster.h knows
// which other objects pybind11 refuses in both passes without Python code.
Verdict judge_instance(PyObject* value, const Param& param, PlainClasses& plain) {
  PyTypeObject* const type = Py_TYPE(value);
  if (type == param.type) return Verdict::loads;
  return refuses_quickly(type, param.cls, true, plain) ? Verdict::refuses : Verdict::unsure;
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
  const Py_ssize_t size = PySequence_Fast_GET_SIZE(value);
  for (Py_ssize_t i = 0; i < size; ++i) {
    const Verdict v = judge(items[i]);
    if (v != Verdict::loads) return v;
  }
  return Verdict::loads;
}

Verdict judge(const Param& param, PyObject* value, PlainClasses& plain) {
  switch (param.kind) {
    case Kind::constructor_self:
      return Verdict::loads;
    case Kind::instance:
      return judge_instance(value, param, plain);
    case Kind::optional_instance:
      return value == Py_None ? Verdict::loads : judge_instance(value, param, plain);
    case Kind::instances:
      return judge_elements(value, [&](PyObject* v) { return judge_instance(v, param, plain); });
    case Kind::number:
      return judge_number(value);
    case Kind::numbers:
      return judge_elements(value, judge_number);
    case Kind::unknown:
      break;
  }
  return Verdict::unsure;
}

// ---------------------------------------------------------------- binding

// pybind11's keyword lookup: the keyword of equal text, if any (a call never
// repeats a keyword). `name` is interned, so an interned keyword of equal text
// is the very same object and only the others need comparing.
Py_ssize_t keyword_index(PyObject* kwnames, PyObject* name) {
  const Py_ssize_t n = PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* const keyword = PyTuple_GET_ITEM(kwnames, i);
    if (keyword == name) return i;
    if (!PyUnicode_CHECK_INTERNED(keyword) && PyUnicode_Compare(keyword, name) == 0) return i;
  }
  return -1;
}

enum class Binding : std::uint8_t { bound, passed_over, unsure };

// Puts into `values` the object each parameter of `o` receives, by the rules
// of pybind11's dispatcher: positional arguments first (none of them also
// given by keyword, None only where allowed), then keywords by name, then
// defaults, every keyword used. `passed_over` where the dispatcher would pass
// over the overload before converting anything.
Binding bind(const Overload& o, PyObject* const* args, std::size_t nargs, PyObject* kwnames,
             PyObject** values) {
  if (kwnames == nullptr && nargs == o.nparams) {
    // Every parameter positional: only None can be in the way.
    for (std::uint32_t rest = o.refuse_none; rest != 0; rest &= rest - 1) {
      const int j = __builtin_ctz(rest);
      if (args[j] == Py_None && (j > 0 || !o.constructor)) return Binding::passed_over;
    }
    std::copy(args, args + nargs, values);
    return Binding::bound;
  }
  if (nargs > o.nparams) return Binding::passed_over;
  if (nargs < o.nparams && o.nrecords < o.nparams) return Binding::passed_over;
  const std::size_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  if (nkw > kMaxKeywords) return Binding::unsure;
  std::size_t j = o.constructor ? 1 : 0;
  for (; j < nargs; ++j) {
    const Param& p = o.params[j];
    if (nkw > 0 && p.name != nullptr && keyword_index(kwnames, p.name) >= 0) {
      return Binding::passed_over;
    }
    if (p.recorded && !p.none_ok && args[j] == Py_None) return Binding::passed_over;
    values[j] = args[j];
  }
  std::size_t used = 0;
  for (; j < o.nparams; ++j) {
    const Param& p = o.params[j];
    PyObject* value = nullptr;
    if (nkw > 0 && p.name != nullptr) {
      const Py_ssize_t i = keyword_index(kwnames, p.name);
      if (i >= 0) {
        value = args[nargs + static_cast<std::size_t>(i)];
        ++used;
      }
    }
    if (value == nullptr) value = p.default_value;
    if (value == nullptr) return Binding::passed_over;
    if (!p.none_ok && value == Py_None) return Binding::passed_over;
    values[j] = value;
  }
  return used < nkw ? Binding::passed_over : Binding::bound;
}

// ---------------------------------------------------------------- calling

std::size_t direct_call_count = 0;  // under the interpreter lock

// Calls `o` with the bound values as pybind11's first pass calls an overload
// (no conversions), and handles its result the way the dispatcher does.
// Sets `retry` when the overload turned the arguments down after all.
PyObject* call_directly(const Overload& o, PyObject* const* args, std::size_t nargs,
                        PyObject* const* values, pyd::value_and_holder& self, bool& retry) {
  const auto& rec = *o.rec;
  pyd::function_call call(rec, nargs > 0 ? args[0] : nullptr);
  std::size_t j = 0;
  if (o.constructor) {
    if (self) self.type->dealloc(self);
    call.init_self = args[0];
    call.args.emplace_back(reinterpret_cast<PyObject*>(&self));
    call.args_convert.push_back(false);
    j = 1;
  }
  for (; j < o.nparams; ++j) {
    call.args.push_back(values[j]);
    call.args_convert.push_back(false);
  }
  py::handle result;
  try {
    pyd::loader_life_support guard{};
    result = rec.impl(call);
  } catch (py::reference_cast_error&) {
    result = PYBIND11_TRY_NEXT_OVERLOAD;
  }
  if (result.ptr() == PYBIND11_TRY_NEXT_OVERLOAD) {
    retry = true;
    return nullptr;
  }
  ++direct_call_count;
  if (!result) {
    std::string msg =
        "Unable to convert function return value to a Python type! The signature was\n\t";
    msg += rec.signature;
    if (msg.find("std::") != std::string::npos) {
      msg +=
          "\n\n"
          "Did you forget to `#include <pybind11/stl.h>`? Or <pybind11/complex.h>,\n"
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
  if (rec.is_constructor && !self.holder_constructed()) {
    self.type->init_instance(reinterpret_cast<pyd::instance*>(args[0]), nullptr);
  }
  return result.ptr();
}

// Finds the overload that the arguments decide and calls it directly; null
// with `retry` set when pybind11's dispatcher has to run the call instead.
PyObject* try_directly(const Plan& plan, PyObject* const* args, std::size_t nargs,
                       PyObject* kwnames, bool& retry) {
  retry = true;
  pyd::value_and_holder self;
  if (plan.scope != nullptr) {
    // pybind11 refuses a wrong self and ignores a second __init__.
    if (nargs == 0 || !PyObject_TypeCheck(args[0], plan.scope)) return nullptr;
    self = reinterpret_cast<pyd::instance*>(args[0])->get_value_and_holder(plan.scope_info, true);
    if (self.instance_registered()) return nullptr;
  }
  PlainClasses plain;
  Exclusive exclusive(args, plain);
  std::array<PyObject*, kMaxParams> values{};
  for (const Overload& o : plan.overloads) {
    if (!o.direct) break;
    if (o.only_instances && kwnames == nullptr && nargs == o.nparams) {
      // The common case, by classes alone: the first argument not of its
      // parameter's class decides.
      std::size_t j = 0;
      while (j < nargs && (o.types[j] == nullptr || o.types[j] == Py_TYPE(args[j]))) ++j;
      if (j == nargs) {
        retry = false;
        return call_directly(o, args, nargs, args, self, retry);
      }
      if (exclusive(j) && has_no_fallback_in(o.params[j].cls, true)) continue;
    }
    const Binding binding = bind(o, args, nargs, kwnames, values.data());
    if (binding == Binding::passed_over) continue;
    if (binding == Binding::unsure) break;
    Verdict verdict = Verdict::loads;
    for (std::size_t j = 0; j < o.nparams && verdict == Verdict::loads; ++j) {
      verdict = judge(o.params[j], values[j], plain);
    }
    if (verdict == Verdict::refuses) continue;
    if (verdict == Verdict::unsure) break;
    retry = false;
    return call_directly(o, args, nargs, values.data(), self, retry);
  }
  return nullptr;
}

PyObject* dispatch(PyObject* self, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
  const auto* head = reinterpret_cast<pyd::function_record_PyObject*>(self)->cpp_func_rec;
  if (const Plan* plan = plans().find(head)) {
    bool retry = false;
    PyObject* result = nullptr;
    try {
      result = try_directly(*plan, args, PyVectorcall_NARGS(nargsf), kwnames, retry);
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
    if (!retry) return result;
  }
  return stock::dispatcher(self, args, nargsf, kwnames);
}

// ---------------------------------------------------------------- installing

PyCFunction as_method(PyObject* (*f)(PyObject*, PyObject* const*, std::size_t, PyObject*)) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

struct Installer {
  ClassNames names;
  Wording words;

  void function(PyObject* fn) {
    if (fn == nullptr || !PyCFunction_Check(fn)) return;
    PyObject* const self = PyCFunction_GET_SELF(fn);
    if (self == nullptr || !pyd::is_function_record_PyObject(self)) return;
    const auto* head = pyd::function_record_ptr_from_PyObject(self);
    PyMethodDef* const def = reinterpret_cast<PyCFunctionObject*>(fn)->m_ml;
    // Only this module's own overloaded functions, each once.
    if (head == nullptr || head->next == nullptr || def != head->def ||
        def->ml_meth != as_method(&stock::dispatcher)) {
      return;
    }
    Plan plan;
    if (head->is_constructor) {
      plan.scope = reinterpret_cast<PyTypeObject*>(head->scope.ptr());
      plan.scope_info = pyd::get_type_info(plan.scope);
      if (plan.scope_info == nullptr) return;
    }
    for (const auto* rec = head; rec != nullptr; rec = rec->next) {
      plan.overloads.push_back(overload_of(rec, names, words));
    }
    plans().add(head, std::move(plan));
    def->ml_meth = as_method(&dispatch);
  }

  void member(py::handle value) {
    if (PyInstanceMethod_Check(value.ptr())) {
      function(PyInstanceMethod_GET_FUNCTION(value.ptr()));
    } else if (py::isinstance(value, reinterpret_cast<PyObject*>(&PyStaticMethod_Type))) {
      function(value.attr("__func__").ptr());
    } else {
      function(value.ptr());
    }
  }
};

}  // namespace

std::size_t direct_calls() { return direct_call_count; }

void dispatch_overloads_directly(py::module_& m) {
  adopt_module_classes(m);
  instance_base() = pyd::get_internals().instance_base;
  Installer install{class_names(m), Wording{}};
  for (auto item : m.attr("__dict__").cast<py::dict>()) {
    py::handle value = item.second;
    if (!PyType_Check(value.ptr())) {
      install.member(value);
    } else if (pyd::get_type_info(reinterpret_cast<PyTypeObject*>(value.ptr())) != nullptr) {
      for (auto member : value.attr("__dict__").attr("values")()) install.member(member);
    }
  }
}

}  // namespace kelvra::python
