// Direct dispatch of overloaded functions: a call whose arguments decide the
// overload by their classes alone costs the same whichever overload it is.
//
// pybind11 tries the overloads of a name one after another, and every overload
// tried before the matching one costs some 55 ns of bookkeeping even when its
// first argument is refused at once. After registration, every overloaded
// function and method of the module gets a front end that, for each call,
// binds the arguments to each overload as pybind11 would and passes over an
// overload that surely refuses them in both passes (an argument whose class
// is another class of this module, a wrong count, an unknown keyword). When
// the first overload left surely accepts every argument without conversion,
// it is called directly, as pybind11's first pass would have called it;
// in every other case pybind11's dispatcher runs the call from the first
// overload as before. So the overload order, the two passes, keyword
// arguments, signatures, docstrings and the TypeError for no match stay
// pybind11's own.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>

namespace kelvra::python {

// Installs the front end on every overloaded function of the module and of
// its classes; called once, after every registration function has run.
void dispatch_overloads_directly(pybind11::module_& m);

// How many calls the front end has made itself so far, in this process (for
// the tests that make sure it is at work).
std::size_t direct_calls();

}  // namespace kelvra::python
