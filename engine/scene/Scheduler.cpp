/*
 * Keeps one entry per node with its actions, timers and update flag, and steps them all from tick.
 * Two lists of node pointers fix the order; removal writes null into them, and tick drops the
 * nulls once its phases are over. Callbacks may change anything, so each phase walks a copy and
 * looks the entry up again before relying on it.
 */
#include "scene/Scheduler.h"

#include <algorithm>

#include "animation/Action.h"
#include "scene/Node.h"

namespace hz {

struct Scheduler::Timer {
    std::uint64_t id;
    std::string key;
    TimerCallback callback;
    float interval;
    unsigned repeat;  // further runs after the first; Node::kRepeatForever for ever
    float delay;
    // Seconds since the last run, or since scheduling before the first.
    float elapsed = 0;
    unsigned runs = 0;
    bool waitingForDelay;
};

struct Scheduler::Entry {
    HandleVector<Action> actions;
    std::vector<Timer> timers;
    bool wantsUpdate = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Creates the entry on first use, which also gives the node its place in _order. Entries live on
// the heap, so the reference survives a rehash of the map, but not forget().
Scheduler::Entry& Scheduler::entryFor(Node* target) {
    auto& slot = _entries[target];
    if (!slot) {
        slot = std::make_unique<Entry>();
        _order.push_back(target);
    }
    return *slot;
}

Scheduler::Entry* Scheduler::findEntry(const Node* target) const {
    auto it = _entries.find(target);
    return it == _entries.end() ? nullptr : it->second.get();
}

void Scheduler::forget(Node* target) {
    _entries.erase(target);
    std::replace(_order.begin(), _order.end(), target, static_cast<Node*>(nullptr));
    std::replace(_updateOrder.begin(), _updateOrder.end(), target, static_cast<Node*>(nullptr));
}

// ---- actions -----------------------------------------------------------

void Scheduler::addAction(Node* target, Action* action) {
    if (!target || !action) return;
    entryFor(target).actions.pushBack(action);
    action->startWithTarget(target);
}

void Scheduler::removeAction(Node* target, Action* action) {
    Entry* entry = findEntry(target);
    if (!entry || !entry->actions.contains(action)) return;
    // The list may hold the last reference, so this handle keeps the action alive through stop().
    // It leaves the list first, so stop() sees it already gone.
    Handle<Action> keep(action);
    entry->actions.eraseObject(action);
    if (keep->getTarget() == target) keep->stop();
}

void Scheduler::removeActionsByTag(Node* target, int tag, bool all) {
    Entry* entry = findEntry(target);
    if (!entry) return;
    // After an erase the next action slides into slot i, so i only advances past a mismatch.
    for (std::size_t i = 0; i < entry->actions.size();) {
        if (entry->actions[i]->getTag() == tag) {
            Handle<Action> keep(entry->actions[i]);
            entry->actions.erase(i);
            if (keep->getTarget() == target) keep->stop();
            if (!all) return;
            entry = findEntry(target);  // stop() may not touch us, but stay safe
            if (!entry) return;
        } else {
            ++i;
        }
    }
}

void Scheduler::removeAllActions(Node* target) {
    Entry* entry = findEntry(target);
    if (!entry) return;
    HandleVector<Action> old;
    // Emptying the list before any stop() means an action added from within stop() lands in the
    // fresh list and is kept.
    old.items().swap(entry->actions.items());
    for (auto& action : old)
        if (action->getTarget() == target) action->stop();
}

Action* Scheduler::actionByTag(const Node* target, int tag) const {
    if (Entry* entry = findEntry(target))
        for (auto& action : entry->actions)
            if (action->getTag() == tag) return action.get();
    return nullptr;
}

std::size_t Scheduler::actionCount(const Node* target) const {
    Entry* entry = findEntry(target);
    return entry ? entry->actions.size() : 0;
}

// ---- updates and timers ---------------------------------------------------

void Scheduler::scheduleUpdate(Node* target) {
    Entry& entry = entryFor(target);
    // A second place in _updateOrder would run update twice per tick.
    if (entry.wantsUpdate) return;
    entry.wantsUpdate = true;
    _updateOrder.push_back(target);
}

void Scheduler::unscheduleUpdate(Node* target) {
    Entry* entry = findEntry(target);
    if (!entry || !entry->wantsUpdate) return;
    entry->wantsUpdate = false;
    std::replace(_updateOrder.begin(), _updateOrder.end(), target, static_cast<Node*>(nullptr));
}

void Scheduler::schedule(Node* target, TimerCallback callback, float interval, unsigned repeat, float delay,
                         std::string key) {
    Entry& entry = entryFor(target);
    // Replacing a timer gives it a new id and a place at the end. This must come before key is
    // moved from below.
    unschedule(target, key);
    entry.timers.push_back(Timer{_nextTimerId++, std::move(key), std::move(callback), std::max(interval, 0.0f), repeat,
                                 std::max(delay, 0.0f), 0, 0, delay > 0});
}

void Scheduler::unschedule(Node* target, std::string_view key) {
    if (Entry* entry = findEntry(target)) std::erase_if(entry->timers, [&](const Timer& t) { return t.key == key; });
}

void Scheduler::unscheduleAll(Node* target) {
    if (Entry* entry = findEntry(target)) entry->timers.clear();
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    if (Entry* entry = findEntry(target))
        for (auto& timer : entry->timers)
            if (timer.key == key) return true;
    return false;
}

// ---- the frame ---------------------------------------------------------------

std::vector<Handle<Node>> Scheduler::snapshot(const std::vector<Node*>& order) const {
    std::vector<Handle<Node>> nodes;
    nodes.reserve(order.size());
    for (Node* node : order)
        if (node) nodes.emplace_back(node);
    return nodes;
}

// Each phase takes its own snapshot, so an update scheduled by an action already runs in this
// tick, while one scheduled by another update waits for the next.
void Scheduler::tick(float dt) {
    runActions(dt);
    runUpdates(dt);
    runTimers(dt);
    std::erase(_order, nullptr);
    std::erase(_updateOrder, nullptr);
}

void Scheduler::runActions(float dt) {
    for (auto& node : snapshot(_order)) {
        Entry* entry = findEntry(node.get());
        if (!entry || entry->actions.empty() || !node->isActive()) continue;
        std::vector<Handle<Action>> actions(entry->actions.begin(), entry->actions.end());
        for (auto& action : actions) {
            entry = findEntry(node.get());
            if (!entry || !node->isActive()) break;
            // An earlier action's step may have removed this one or started it on another node.
            if (!entry->actions.contains(action.get()) || action->getTarget() != node.get()) continue;
            action->step(dt);
            entry = findEntry(node.get());
            if (!entry) break;
            // If step() led to the action's removal, it is no longer listed here and must not be
            // stopped again.
            if (action->isDone() && entry->actions.contains(action.get())) {
                entry->actions.eraseObject(action.get());
                if (action->getTarget() == node.get()) action->stop();
            }
        }
    }
}

void Scheduler::runUpdates(float dt) {
    for (auto& node : snapshot(_updateOrder)) {
        Entry* entry = findEntry(node.get());
        if (!entry || !entry->wantsUpdate || !node->isActive()) continue;
        node->update(dt);
    }
}

void Scheduler::runTimers(float dt) {
    for (auto& node : snapshot(_order)) {
        Entry* entry = findEntry(node.get());
        if (!entry || entry->timers.empty() || !node->isActive()) continue;
        // Ids rather than iterators, since a callback may add or erase timers and reallocate the
        // vector. Timers added meanwhile are not in this list and wait for the next tick.
        std::vector<std::uint64_t> ids;
        for (auto& timer : entry->timers) ids.push_back(timer.id);
        for (std::uint64_t id : ids) {
            entry = findEntry(node.get());
            if (!entry || !node->isActive()) break;
            auto it =
                std::find_if(entry->timers.begin(), entry->timers.end(), [id](const Timer& t) { return t.id == id; });
            if (it == entry->timers.end()) continue;
            it->elapsed += dt;
            // A delay stands in for the first interval: delay 3, interval 1 and repeat 2 run at
            // about 3, 4 and 5 seconds. Without a delay the first run comes after one interval.
            float due = it->waitingForDelay ? it->delay : it->interval;
            if (it->elapsed < due) continue;
            float elapsed = it->elapsed;
            // The overshoot is dropped, not carried over: with interval 0.5 and steps of 0.2 the
            // callback gets 0.6 and counting restarts at 0. One long frame therefore gives one
            // run, not several.
            it->elapsed = 0;
            it->waitingForDelay = false;
            // Tested before runs is incremented, so repeat 0 ends after one run and repeat 2 after
            // three.
            bool last = it->repeat != Node::kRepeatForever && it->runs >= it->repeat;
            ++it->runs;
            TimerCallback callback = it->callback;  // the timer may go while it runs
            // The iterator is dead after this, and the callback may invalidate it too, so only
            // local copies are used from here on.
            if (last) entry->timers.erase(it);
            callback(elapsed);
        }
    }
}

}  // namespace hz
