#include "navigator/nodes.h"

namespace vt {

const KindOps& kindOps(NodeKind k) {
    static const KindOps table[] = {
        {termDisplay, termCommand, termNoCommand, standardLeadIn},
        {finalDisplay, finalCommand, finalNoCommand, standardLeadIn},
        {endDisplay, endCommand, endNoCommand, endLeadIn},
        {badDisplay, badCommand, badNoCommand, badLeadIn},
        {suspendedDisplay, suspendedCommand, suspendedNoCommand, standardLeadIn},
    };
    return table[static_cast<int>(k)];
}

}  // namespace vt
