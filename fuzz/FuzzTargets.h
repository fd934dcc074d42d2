#pragma once

// The fuzz targets linked into the sample-run program fuzz_samples (FuzzMain.cpp); the build
// writes the table, naming each target's entry points as it renamed them.

#include <cstddef>
#include <cstdint>

struct FuzzTarget
{
    const char *name;
    const char *corpus; // the folder of its sample inputs
    int (*testOneInput)(const std::uint8_t *data, std::size_t size);
    int (*initialize)(int *argc, char ***argv); // only some targets have one
};

extern const FuzzTarget FuzzTargets[];
extern const std::size_t FuzzTargetCount;
