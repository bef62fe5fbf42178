// Shared by the benchmarks that drive the real form.
#pragma once

#include <vector>

// The application and its main form, made as the program makes them (shown if SHOWN), with the
// set-up run once as the window's first activation runs it. An error the form reports is
// printed after NAME.
void StartForm(const char* name, bool shown);

// The value below which a share P (0 to 1) of VALUES lie, between neighbouring values.
double Percentile(std::vector<double> values, double p);
