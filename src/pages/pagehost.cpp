/*
 * Hands out the installed page host, or a static default while none is installed.
 */
#include "pages/pagehost.h"

namespace
{
hePageHost sm_defaultHost;
hePageHost* sm_host = nullptr;
} // namespace

hePageHost& heGetPageHost()
{
    return sm_host ? *sm_host : sm_defaultHost;
}

hePageHost* heSetPageHost(hePageHost* host)
{
    hePageHost* previous = sm_host;
    sm_host = host;
    return previous;
}
