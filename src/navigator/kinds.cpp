#include "navigator/nodes.h"

namespace vt {

const KindOps& kindOps(NodeKind k) {
    static const KindOps table[] = {
        {termDisplay, termCommand, termNoCommand},
        {finalDisplay, finalCommand, finalNoCommand},
        {endDisplay, endCommand, endNoCommand},
        {badDisplay, badCommand, badNoCommand},
        {suspendedDisplay, suspendedCommand, suspendedNoCommand},
    };
    return table[static_cast<int>(k)];
}

}  // namespace vt
