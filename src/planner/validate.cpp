#include "planner/validate.h"

#include "core/checked.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "planner/phase1.h"
#include "planner/phase2.h"
#include "planner/rules.h"
#include "planner/setcredit.h"

namespace vt {

bool anyValid(const VPairs& kids) {
    for (VPairs s = kids; auto* n = s.node(); s = n->tail) {
        pollInterrupt();
        if (n->head.flag.force()) return true;
    }
    return false;
}

Plants vnodes(VPairs pairs) {
    return map(std::move(pairs), [](const VPair& p) { return p.node; });
}

namespace {
// A node whose flag is already known to be set has a valid plan below it, so its validated kids
// are not empty: its message is read without growing them (the flag is not forced here, so a
// message never starts a search).
bool knownValid(const Lazy<bool>& flag) { return flag.forced() && flag.force(); }

// The validated kids of a node the search answers for, made from the inputs of its level below.
// The node's own kids and every row made afresh come from here, so they are equal.
class TermKids final : public KidsAfresh {
public:
    TermKids(ValidationRef v, Lazy<CoursesRef> below, std::shared_ptr<const NextLevel> next)
        : v_(std::move(v)), below_(std::move(below)), next_(std::move(next)) {}
    Plants make() const override {
        return vnodes(vplantsH(v_, 0, below_.force(), g12level(next_->g12.force(), next_->pps)));
    }

private:
    ValidationRef v_;
    Lazy<CoursesRef> below_;
    std::shared_ptr<const NextLevel> next_;
};
}  // namespace

VPair vplantH(const ValidationRef& v, std::int64_t nulls, CoursesRef sofar, const Plant& node) {
    switch (node.kind()) {
        case PlantKind::Plant: {
            Lazy<std::string> ownMsg = node->msg;
            // The installed search answers for the level below when it can produce it afresh.
            const bool tabled = v->search && node->next;
            if (node->courses.empty()) {
                const std::int64_t limit = static_cast<std::int64_t>(v->hp->semseq.size()) - 1;
                const bool tooMany = nulls >= limit;
                VPairs vkids = vplantsH(v, nulls + 1, sofar, node->kids);
                std::shared_ptr<const BelowAnswers> below;
                Lazy<bool> flag;  // false
                if (tabled) {
                    auto answers = v->search->below(v, node->next, nulls + 1, Lazy<CoursesRef>(sofar));
                    below = answers;
                    if (!tooMany) flag = Lazy<bool>([answers] { return answers->valid(); });
                } else if (!tooMany) {
                    flag = Lazy<bool>([vkids] { return anyValid(vkids); });
                }
                Lazy<std::string> msg([tooMany, vkids, ownMsg, flag]() -> std::string {
                    if (tooMany) return "too many null semesters in vplantH";
                    if (knownValid(flag)) return ownMsg.force();
                    if (messageWithoutGrowth() && !vkids.forced()) return ownMsg.force();
                    if (vkids.isEmpty()) return "empty list of valid (sub-)Plants (of null semester)";
                    return ownMsg.force();
                });
                Plants kids = Plants::defer([flag, vkids] {
                    Plants nodes = vnodes(vkids);
                    if (flag.force()) return nodes;
                    return map(nodes, [](const Plant& k) { return falsify(k); });
                });
                return VPair{flag, mkPlant(flag, std::move(msg), Courses{}, std::move(kids), node->next, below)};
            }
            const Courses& own = node->courses;
            // Nothing here keeps the node itself: its children are made again from the inputs of
            // its level below where it knows them (as the node makes them), and the courses so far
            // below it are read from those inputs (their last term is the node's), so a node that
            // the walk only passes costs its validated record alone.
            Lazy<CoursesRef> below;
            VPairs vkids;
            if (const std::shared_ptr<const NextLevel>& next = node->next) {
                below = Lazy<CoursesRef>([sofar, next] { return sofar.then(next->g12.force()->lastCourses); });
                if (tabled) {
                    // The flag comes from the search: the kids are one list, without the validated
                    // pairs beside them, and the message is read off them (pmsg) instead of kept.
                    auto afresh = std::make_shared<const TermKids>(v, below, next);
                    Plants kids = Plants::defer([afresh] { return afresh->make(); });
                    auto answers = v->search->below(v, next, 0, below);
                    Lazy<bool> flag([answers] { return answers->valid(); });
                    return VPair{flag, mkPlant(flag, std::move(ownMsg), own, std::move(kids), next, std::move(answers),
                                               true, std::move(afresh))};
                }
                vkids = VPairs::defer([v, below, next] {
                    return vplantsH(v, 0, below.force(), g12level(next->g12.force(), next->pps));
                });
            } else {
                below = Lazy<CoursesRef>(sofar.then(own));
                vkids = VPairs::defer([v, below, alternatives = node->kids] {
                    return vplantsH(v, 0, below.force(), alternatives);
                });
            }
            Lazy<bool> flag([vkids] { return anyValid(vkids); });
            Lazy<std::string> msg([vkids, ownMsg, flag]() -> std::string {
                if (knownValid(flag)) return ownMsg.force();
                if (messageWithoutGrowth() && !vkids.forced()) return ownMsg.force();
                if (vkids.isEmpty()) return kNoValidKids;
                return ownMsg.force();
            });
            return VPair{flag, mkPlant(flag, std::move(msg), own, vnodes(vkids), node->next)};
        }
        case PlantKind::EndPlant: {
            HPRef hp = v->hp;
            OptionSet opts = v->opts;
            Symtree symtab = v->symtab;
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

VPairs vplantsH(const ValidationRef& v, std::int64_t nulls, CoursesRef sofar, Plants alternatives) {
    VPairs validated = map(std::move(alternatives), [v, nulls, sofar](const Plant& p) {
        return vplantH(v, nulls, sofar, p);
    });
    VPairs kept = filter(std::move(validated), [](const VPair& p) { return !isBadP(p.node); });
    return vthreshs(v->threshold, std::move(kept));
}

namespace {
ValidationRef plain(HPRef hp, OptionSet opts, std::int64_t threshold, Symtree symtab) {
    return std::make_shared<const Validation>(Validation{std::move(hp), opts, threshold, std::move(symtab), nullptr});
}
}  // namespace

VPair vplantH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
              Symtree symtab, const Plant& node) {
    return vplantH(plain(std::move(hp), opts, threshold, std::move(symtab)), nulls, std::move(sofar), node);
}

VPairs vplantsH(HPRef hp, OptionSet opts, std::int64_t threshold, std::int64_t nulls, CoursesRef sofar,
                Symtree symtab, Plants alternatives) {
    return vplantsH(plain(std::move(hp), opts, threshold, std::move(symtab)), nulls, std::move(sofar),
                    std::move(alternatives));
}

bool lastPeriod(const Plants& kids) {
    // Validated kids hold no bad node; the kids of a node not validated yet are read the way
    // validation will keep them.
    Plants s = kids;
    auto* k = s.node();
    while (k && isBadP(k->head)) k = k->tail.node();
    if (!k || !isEndPlant(k->head)) return false;
    for (auto* t = k->tail.node(); t; t = t->tail.node())
        if (!isBadP(t->head)) return false;
    return true;
}

std::optional<bool> lastTermAfresh(const Plant& node) {
    if (!isPlant(node) || !node->below || !node->next || node->kids.forced()) return std::nullopt;
    const NextLevel& next = *node->next;
    // Only a primary call that has reached the credit total leaves a partial plan that ends there
    // (the level's only end node comes from it); below any other the level holds term nodes and
    // bad ones alone, so its first node that is not bad is no end node: told without making the
    // level, which on a tight configuration means walking many partial plans to their first fill.
    if (const G1StateRef g1 = next.g1.peek(); g1 && !g1EndsPlan(*g1)) return false;
    // The level's inputs are made for this look alone; its partial plans are the tree's own, shared
    // by the node's siblings. Validation drops the level's bad nodes.
    for (Plants s = g12level(next.g12.peek(), next.pps); auto* k = s.node(); s = k->tail)
        if (!isBadP(k->head)) return isEndPlant(k->head);
    return false;
}

std::int64_t termLoad(const Courses& courses) {
    std::int64_t load = 0;
    for (const Course& c : courses) load = checkedAdd(load, credit(c), "vthreshs");
    return load;
}

std::int64_t termLoad(const Plant& node) { return termLoad(node->courses); }

VPairs vthreshs(std::int64_t threshold, VPairs pairs) {
    return VPairs::defer([threshold, pairs]() -> VPairs {
        auto* first = pairs.node();
        if (!first) return VPairs();
        const Plant& p = first->head.node;
        if (isPlant(p)) {
            // The last period of its plan keeps its list whatever its credit.
            if (lastPeriod(p->kids)) return pairs;
            if (termLoad(p) < threshold) return VPairs();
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
