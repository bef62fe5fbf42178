/*
 * Brings up the real form for a benchmark without entering Application->Run, and reduces measured
 * times to interpolated percentiles.
 */
#include "bench/FormBench.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>

#include "forms/Unit1.h"
#include "widgets/Forms.h"

void StartForm(const char* name, bool shown) {
  Application->Initialize();
  Application->SetTitle("Kolorwart");
  Application->OnException = [name](const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
  };
  Application->CreateForm(Form1);
  if (shown) Form1->Show();
  Form1->Activate();
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return 0;
  // The empty case has returned by now, as size() - 1 would wrap around. Four values with p 0.5
  // give rank 1.5, halfway between the second and third.
  const double rank = p * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(rank);
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}
