#pragma once

/** Marks a function as one of the library's entry points: C linkage, visible to the host. */
#define ORVEL_ENTRY_POINT extern "C" __attribute__ ((visibility ("default")))
