#pragma once

/** One embedded resource: its catalogue name and its constant bytes, alive for the whole process. */
struct EmbeddedResource
{
    const char* name;
    const unsigned char* data;
    int size;
};

/** The catalogue as compiled into the program, in catalogue order. The artwork generator
    (tools/artwork) writes the definitions at build time. */
extern const EmbeddedResource embeddedResources[];
extern const int numEmbeddedResources;
