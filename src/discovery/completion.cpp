/* Discovery completion: not handled yet. */
#include "events/notification.h"

void CompleteDiscovery(ZymWlanHandle *handle, const DriverEvent *event)
{
    (void)handle;
    (void)event;
}
