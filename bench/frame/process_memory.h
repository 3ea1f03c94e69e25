#pragma once

namespace tavrin::bench {

// Resident memory of this process in MiB, now and at its peak since start or the last reset
// (the kernel's VmRSS and VmHWM); negative when unknown. getrusage's maximum is no use in a
// child: Linux carries it over exec from the parent.
double residentMiB();
double peakResidentMiB();
// Restarts the peak at the present resident size; false where the kernel does not allow it.
bool resetPeakResident();

}  // namespace tavrin::bench
