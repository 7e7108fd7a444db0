// Direct dispatch of overloaded functions: a call whose arguments decide the
// overload by their classes alone costs the same whichever overload it is.
//
// pybind11 tries the overloads of a name one after another, and every overload
// tried before the matching one costs some 55 ns of bookkeeping even when its
// first argument is refused at once. class_ and module_ below register members
// as pybind11's own do and record each overload's parameter types from its C++
// signature. Once every unit has registered, each overloaded function gets a
// front end that passes over the overloads that surely refuse a call's
// arguments in both of pybind11's passes and, when the first overload left
// surely accepts them without conversion, calls it as pybind11's first pass
// would. Every other call goes to pybind11's dispatcher, and so does every
// call that reaches an overload that was not recorded: the overload order,
// the two passes, keywords, signatures and the TypeError for no match stay
// pybind11's own.
#pragma once

#include <pybind11/pybind11.h>

// The dispatch reads pybind11's function records and calls an overload the
// way its dispatcher does (overload_dispatch.cpp lists what it relies on).
static_assert(PYBIND11_VERSION_MAJOR == 3 && PYBIND11_VERSION_MINOR == 0 &&
                  PYBIND11_VERSION_PATCH == 4,
              "the overload dispatch is written for pybind11 3.0.4: build with pybind11==3.0.4 "
              "(scripts/setup installs it), or check the internals listed in "
              "overload_dispatch.cpp against this version and add it to this test");

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kelvra::python {

namespace py = pybind11;

// What the dispatch can tell of a parameter from its C++ type.
enum class ParamKind : std::uint8_t {
  unknown,            // only pybind11 can say
  instance,           // a class with pybind11's class caster (value, reference, pointer)
  optional_instance,  // std::optional of such a class
  instances,          // std::vector of such a class
  number,             // double or float
  numbers,            // std::vector of double or float
};

struct ParamType {
  ParamKind kind = ParamKind::unknown;
  const std::type_info* cls = nullptr;  // the class of the instance kinds
};

// The function attribute that records the parameter types of the overload
// that pybind11 builds with it, if its C++ signature tells them.
struct overload_params {
  std::optional<std::span<const ParamType>> types;
};

namespace record {

template <class T>
constexpr bool is_class =
    std::is_base_of_v<py::detail::type_caster_generic, py::detail::make_caster<T>>;
template <class T>
constexpr bool is_number = std::is_same_v<T, double> || std::is_same_v<T, float>;

template <class Arg>
constexpr ParamType param_type() {
  using T = std::remove_cvref_t<std::remove_pointer_t<std::remove_reference_t<Arg>>>;
  if constexpr (is_number<T>) return {ParamKind::number};
  if constexpr (is_class<T>) return {ParamKind::instance, &typeid(T)};
  if constexpr (requires { typename T::value_type; }) {
    using E = typename T::value_type;
    constexpr bool vector = std::is_same_v<T, std::vector<E>>;
    if constexpr (vector && is_number<E>) return {ParamKind::numbers};
    if constexpr (vector && is_class<E>) return {ParamKind::instances, &typeid(E)};
    if constexpr (std::is_same_v<T, std::optional<E>> && is_class<E>) {
      return {ParamKind::optional_instance, &typeid(E)};
    }
  }
  return {};
}

// The parameters of the function that pybind11 makes of a function, a member
// function (the instance first) or a lambda (function pointer conversions
// let noexcept ones deduce too).
template <class... Args>
struct params {
  static constexpr std::array<ParamType, sizeof...(Args)> types{param_type<Args>()...};
};
template <class R, class... A>
params<A...> args_of(R (*)(A...));
template <class R, class C, class... A>
params<C*, A...> args_of(R (C::*)(A...));
template <class R, class C, class... A>
params<const C*, A...> args_of(R (C::*)(A...) const);
template <class C, class... A>
params<A...> without_first(params<C, A...>);
template <class F>
auto args_of(const F&) -> decltype(without_first(args_of(&F::operator())));

// Overloads whose parameters cannot be told are left to pybind11 alone.
template <class F>
overload_params of() {
  if constexpr (requires(const F& f) { args_of(f); }) {
    return {decltype(args_of(std::declval<const F&>()))::types};
  }
  return {};
}

}  // namespace record

// pybind11's class_ or module_ whose def and def_static, constructors
// included, also record each overload's parameter types.
template <class Scope>
class recording : public Scope {
 public:
  using Scope::Scope;
  explicit recording(const Scope& scope) : Scope(scope) {}

  template <class F, class... Extra>
  recording& def(const char* name, F&& f, const Extra&... extra) {
    Scope::def(name, std::forward<F>(f), extra..., record::of<std::decay_t<F>>());
    return *this;
  }

  template <class F, class... Extra>
  recording& def_static(const char* name, F&& f, const Extra&... extra) {
    Scope::def_static(name, std::forward<F>(f), extra..., record::of<std::decay_t<F>>());
    return *this;
  }

  // py::init<...>() and py::init(factory) define __init__ through def above.
  template <class Init, class... Extra>
  requires requires(Init&& init, recording& self) { std::forward<Init>(init).execute(self); }
  recording& def(Init&& init, const Extra&... extra) {
    std::forward<Init>(init).execute(*this, extra...);
    return *this;
  }
};

template <class T>
using class_ = recording<py::class_<T>>;
using module_ = recording<py::module_>;

// Remembers the parameter types of the overloads whose call step is `impl`.
void record_overload(py::handle (*impl)(py::detail::function_call&),
                     std::span<const ParamType> types);

// Installs the front end on every overloaded function of the module and of
// its classes; called once, after every registration function has run.
void dispatch_overloads_directly(py::module_& m);

// How many calls the front end has made itself so far, in this process (for
// the tests that make sure it is at work).
std::size_t direct_calls();

}  // namespace kelvra::python

template <>
struct pybind11::detail::process_attribute<kelvra::python::overload_params>
    : process_attribute_default<kelvra::python::overload_params> {
  static void init(const kelvra::python::overload_params& params, function_record* rec) {
    if (params.types) kelvra::python::record_overload(rec->impl, *params.types);
  }
};
