// The block encoder for every x86-64 processor (128-bit vectors).
#define ORVEL_KERNEL_TARGET
#define ORVEL_KERNEL_WIDTH 4
#define ORVEL_KERNEL_SUFFIX Baseline
#include "BlockEncoderKernel.h"
