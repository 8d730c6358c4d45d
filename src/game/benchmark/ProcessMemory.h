#pragma once

namespace orvo {

// The process's resident memory now and at its highest so far, in mebibytes (0 where unknown).
double residentMebibytes();
double peakResidentMebibytes();

} // namespace orvo
