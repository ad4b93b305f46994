// The module of one LV2 bundle. It holds no JUCE and no plug-in code: all of Orvel Pan's LV2
// plug-ins run in one shared library, which lives in the main bundle, so that a host process
// that loads several of them (say "Orvel Pan" and "Orvel Pan (Mono)") has one copy of JUCE, one
// scene registry with one scene window and one set of scene settings. This module loads that
// library and answers the host with its plug-in's entry points there.
//
// The build defines ORVEL_LV2_KEY (the plug-in's name in the library's entry points),
// ORVEL_LV2_MAIN_BUNDLE (the main bundle's folder name) and ORVEL_LV2_SHARED_LIBRARY (the
// library's file name).

#include <dlfcn.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#define ORVEL_STRING_OF(x) #x
#define ORVEL_STRING(x) ORVEL_STRING_OF (x)
#define ORVEL_EXPORT extern "C" __attribute__ ((visibility ("default")))

struct LV2_Descriptor;
struct LV2UI_Descriptor;

namespace
{
std::atomic<void*> loadedLibrary { nullptr };

/** This module's own folder (the bundle), resolved to where it really is. */
std::string ownFolder()
{
    static const int anchor = 0;
    Dl_info info {};
    if (dladdr (&anchor, &info) == 0 || info.dli_fname == nullptr)
        return {};

    char resolved[PATH_MAX];
    if (realpath (info.dli_fname, resolved) == nullptr)
        return {};

    const std::string path (resolved);
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? std::string() : path.substr (0, slash);
}

/** Opens the shared library in the main bundle beside this one. */
void* openSharedLibrary()
{
    const auto bundle = ownFolder();
    const auto slash = bundle.rfind ('/');
    if (slash == std::string::npos)
        return nullptr;

    const auto path = bundle.substr (0, slash) + "/" ORVEL_LV2_MAIN_BUNDLE "/" ORVEL_LV2_SHARED_LIBRARY;
    return dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

/** The shared library, opened once on first use (from whichever thread the host asks on). */
void* sharedLibrary()
{
    static void* const library = []
    {
        auto* opened = openSharedLibrary();
        loadedLibrary = opened;
        return opened;
    }();
    return library;
}

template <typename Function>
Function entryPoint (const char* name)
{
    auto* library = sharedLibrary();
    return library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
}

/** The library goes when the host unloads this module (after it has freed its instances). */
__attribute__ ((destructor)) void releaseSharedLibrary()
{
    if (auto* library = loadedLibrary.exchange (nullptr))
        dlclose (library);
}
}   // namespace

ORVEL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    using Function = const LV2_Descriptor* (*) (uint32_t);
    const auto function = entryPoint<Function> ("orvel_lv2_descriptor_" ORVEL_STRING (ORVEL_LV2_KEY));
    return function != nullptr ? function (index) : nullptr;
}

ORVEL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    using Function = const LV2UI_Descriptor* (*) (uint32_t);
    const auto function = entryPoint<Function> ("orvel_lv2ui_descriptor_" ORVEL_STRING (ORVEL_LV2_KEY));
    return function != nullptr ? function (index) : nullptr;
}
