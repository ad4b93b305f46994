// The block encoder for processors with AVX2 (256-bit vectors); BlockEncoder runs it only there.
#define ORVEL_KERNEL_TARGET __attribute__ ((target ("avx2")))
#define ORVEL_KERNEL_WIDTH 8
#define ORVEL_KERNEL_SUFFIX Avx2
#include "BlockEncoderKernel.h"
