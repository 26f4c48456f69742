#include "planner/validate.h"

#include "core/checked.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "planner/rules.h"
#include "planner/setcredit.h"

namespace vt {

namespace {

// True at the first alternative whose flag is set (a depth-first search for one valid plan).
bool anyValid(const VPairs& kids) {
    for (VPairs s = kids; auto* n = s.node(); s = n->tail) {
        pollInterrupt();
        if (n->head.flag.force()) return true;
    }
    return false;
}

}  // namespace

CoursePath::Link::~Link() {
    // Let go of a long path one link after the other instead of one nested destructor per link.
    std::shared_ptr<const Link> next = std::move(up);
    while (next && next.use_count() == 1) next = std::move(next->up);
}

CoursePath::CoursePath(std::shared_ptr<const Courses> start)
    : link_(std::make_shared<const Link>(Link{nullptr, start ? *start : Courses{}, start ? start->size() : 0})) {}

CoursePath CoursePath::then(const Courses& own) const {
    return CoursePath(std::make_shared<const Link>(Link{link_, own, link_->size + own.size()}));
}

Courses CoursePath::flat() const {
    std::vector<const Link*> links;
    for (const Link* l = link_.get(); l; l = l->up.get()) links.push_back(l);
    Courses out;
    out.reserve(link_->size);
    for (auto l = links.rbegin(); l != links.rend(); ++l) out.insert(out.end(), (*l)->own.begin(), (*l)->own.end());
    return out;
}

Plants vnodes(VPairs pairs) {
    return map(std::move(pairs), [](const VPair& p) { return p.node; });
}

VPair vplantH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
              Symtree symtab, const Plant& node) {
    switch (node.kind()) {
        case PlantKind::Plant: {
            Lazy<std::string> ownMsg = node->msg;
            if (node->courses.empty()) {
                const std::int64_t limit = static_cast<std::int64_t>(hp->semseq.size()) - 1;
                const bool tooMany = nulls >= limit;
                VPairs vkids = vplantsH(hp, opts, threshold, nulls + 1, sofar, symtab, node->kids);
                Lazy<bool> flag = tooMany ? Lazy<bool>(false) : Lazy<bool>([vkids] { return anyValid(vkids); });
                Lazy<std::string> msg([tooMany, vkids, ownMsg]() -> std::string {
                    if (tooMany) return "too many null semesters in vplantH";
                    if (vkids.isEmpty()) return "empty list of valid (sub-)Plants (of null semester)";
                    return ownMsg.force();
                });
                Plants kids = Plants::defer([flag, vkids] {
                    Plants nodes = vnodes(vkids);
                    if (flag.force()) return nodes;
                    return map(nodes, [](const Plant& k) { return falsify(k); });
                });
                return VPair{flag, mkPlant(flag, std::move(msg), Courses{}, std::move(kids))};
            }
            const Courses& own = node->courses;
            Plants alternatives = node->kids;
            VPairs vkids = VPairs::defer([=] {
                return vplantsH(hp, opts, threshold, 0, sofar.then(own), symtab, alternatives);
            });
            Lazy<bool> flag([vkids] { return anyValid(vkids); });
            Lazy<std::string> msg([vkids, ownMsg]() -> std::string {
                if (vkids.isEmpty()) return "empty list of valid (sub-)Plants (of non-null semester)";
                return ownMsg.force();
            });
            return VPair{flag, mkPlant(flag, std::move(msg), own, vnodes(vkids))};
        }
        case PlantKind::EndPlant: {
            Lazy<Courses> plan([sofar] { return sofar.flat(); });
            Lazy<bool> verdict([hp, plan] { return hp->valid(plan.force()); });
            Lazy<SetTriples> sets([opts, symtab, plan] { return outsets(opts, symtab, plan.force()); });
            return VPair{verdict, mkEndPlant(verdict, node->credit, std::move(sets))};
        }
        case PlantKind::BadPlant:
            return VPair{false, node};
        case PlantKind::SPlant:
            break;
    }
    throw Fatal("weird Plant in vplantH: " + showPlant(node));
}

VPairs vplantsH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
                Symtree symtab, Plants alternatives) {
    VPairs validated = map(std::move(alternatives), [=](const Plant& p) {
        return vplantH(hp, opts, threshold, nulls, sofar, symtab, p);
    });
    VPairs kept = filter(std::move(validated), [](const VPair& p) { return !isBadP(p.node); });
    return vthreshs(threshold, std::move(kept));
}

VPairs vthreshs(std::int64_t threshold, VPairs pairs) {
    return VPairs::defer([threshold, pairs]() -> VPairs {
        auto* first = pairs.node();
        if (!first) return VPairs();
        const Plant& p = first->head.node;
        if (isPlant(p)) {
            // The last period of its plan keeps its list whatever its credit.
            auto* k = p->kids.node();
            if (k && isEndPlant(k->head) && k->tail.isEmpty()) return pairs;
            std::int64_t load = 0;
            for (const Course& c : p->courses) load = checkedAdd(load, credit(c), "vthreshs");
            if (load < threshold) return VPairs();
            return pairs;
        }
        if (isEndPlant(p)) {
            if (first->tail.isEmpty()) return pairs;
            throw Fatal("naked EndPlant alongside siblings in vthreshs: " +
                        showVPairText(first->head.flag.force(), p));
        }
        // Bad and suspended nodes never reach here (removed, or refused by vplantH).
        return pairs;
    });
}

}  // namespace vt
