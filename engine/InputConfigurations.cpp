/*
 * Holds the fixed table of sixteen input configurations and the lookups around it: by id, by name,
 * by position in an options list whose order differs from id order, and by a host's input channel
 * count. Every lookup falls back to id 0, the Mono row, except idForName, which returns -1.
 */
#include "InputConfigurations.h"

#include <cctype>
#include <cstddef>

namespace InputConfigurations
{
const std::array<InputConfiguration, count>& table()
{
    // Each row's id equals its index in the array, which byId relies on; angles gets one value per
    // source, and its unlisted slots are zero.
    static const std::array<InputConfiguration, count> rows { {
        { 0, "Mono", 1, 2, { -90, 90 } },
        { 1, "Stereo", 2, 2, { -90, 90 } },
        { 2, "4.0 - L R Ls Rs", 4, 4, { -45, 45, -135, 135 } },
        { 3, "4.0 - L R Rs Ls", 4, 4, { -45, 45, 135, -135 } },
        { 4, "5.1 - L R C Lfe Ls Rs", 6, 6, { -30, 30, 0, 0, -120, 120 } },
        { 5, "5.1 - L C R Ls Rs Lfe", 6, 6, { -30, 0, 30, -120, 120, 0 } },
        { 6, "5.1 - C L R Ls Rs Lfe", 6, 6, { 0, -30, 30, -120, 120, 0 } },
        { 7, "5.1 - L R Ls Rs C Lfe", 6, 6, { -30, 30, -120, 120, 0, 0 } },
        { 8, "7.1 - L R C Lfe Ls Rs Sl Sr", 8, 8, { -30, 30, 0, 0, -135, 135, -90, 90 } },
        { 9, "7.1 - L C R Sl Sr Ls Rs Lfe", 8, 8, { -30, 0, 30, -90, 90, -135, 135, 0 } },
        { 10, "7.1 - C L R Sl Sr Ls Rs Lfe", 8, 8, { 0, -30, 30, -90, 90, -135, 135, 0 } },
        { 11, "7.1 - L R Ls Rs C Lfe Sl Sr", 8, 8, { -30, 30, -135, 135, 0, 0, -90, 90 } },
        { 12, "8.0 - L C R Sr Rs Cs Ls Sl", 8, 8, { -45, 0, 45, 90, 135, 180, -135, -90 } },
        { 13, "8.0 - L R C Ls Rs Cs Sl Sr", 8, 8, { -45, 45, 0, -135, 135, 180, -90, 90 } },
        { 14, "8.0 - L R Ls Rs C Cs Sl Sr", 8, 8, { -45, 45, -135, 135, 0, 180, -90, 90 } },
        { 15, "8.0 - L R C Cs Ls Rs Sl Sr", 8, 8, { -45, 45, 0, 180, -135, 135, -90, 90 } },
    } };
    return rows;
}

const InputConfiguration& byId (int id) { return table()[(std::size_t) (id >= 0 && id < count ? id : 0)]; }

// Position p in the options list shows id listOrder[p]; only positions 12 and 13 differ from id
// order, so id 13 is listed before id 12.
static constexpr int listOrder[count] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12, 14, 15 };

int idForListPosition (int position) { return position >= 0 && position < count ? listOrder[position] : 0; }

int listPositionForId (int id)
{
    for (int p = 0; p < count; ++p)
        if (listOrder[p] == id)
            return p;
    return 0;
}

int detect (int hostInputChannels, HostKind host)
{
    // Example: 6 channels gives 7 in Logic, 5 in Pro Tools and 4 elsewhere; 8 channels elsewhere
    // falls back to 1 (Stereo), and a count with no case, such as 1, gives 0 (Mono).
    switch (hostInputChannels)
    {
        case 2: return 1;
        case 4: return host == HostKind::logic || host == HostKind::proTools ? 2 : 1;
        case 6: return host == HostKind::logic ? 7 : host == HostKind::proTools ? 5 : 4;
        case 8: return host == HostKind::logic ? 11 : host == HostKind::proTools ? 9 : 1;
        default: return 0;
    }
}

int idForName (const char* name)
{
    for (const auto& row : table())
    {
        const char* a = row.name;
        const char* b = name;
        // Only a match if both strings end together, so "stere" does not match "Stereo".
        while (*a != 0 && *b != 0 && std::tolower ((unsigned char) *a) == std::tolower ((unsigned char) *b))
            ++a, ++b;
        if (*a == 0 && *b == 0)
            return row.id;
    }
    return -1;
}
}   // namespace InputConfigurations
