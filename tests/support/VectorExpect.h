#pragma once
// A test's check that a vector is where it should be, component by component.

#include "math/Vector3.h"

#include <string>

// Each component of actual within tolerance of expected's; a failure is labelled with what.
void expectWithin(const Vector3& actual, const Vector3& expected, double tolerance,
                  const std::string& what);
