// Runs what is attached to nodes, once per frame, in a fixed order: actions,
// per-frame updates, timers. Only nodes that are running in a scene and not
// paused take part; the others wait.
//
// Every list may change while it is walked: a callback can stop actions,
// schedule or unschedule, remove or release its own node. Nodes taking part
// in a phase are held until the phase is over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Object.h"

namespace hz {

class Action;
class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void tick(float dt);

    // Used by Node; the game calls the node's methods instead.
    void addAction(Node* target, Action* action);
    void removeAction(Node* target, Action* action);
    void removeActionsByTag(Node* target, int tag, bool all);
    void removeAllActions(Node* target);
    Action* actionByTag(const Node* target, int tag) const;
    std::size_t actionCount(const Node* target) const;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);

    using TimerCallback = std::function<void(float)>;
    void schedule(Node* target, TimerCallback callback, float interval, unsigned repeat, float delay, std::string key);
    void unschedule(Node* target, std::string_view key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;

    // Called by a node's destructor: forget it.
    void forget(Node* target);

    // Nodes with anything attached, for the statistics.
    std::size_t targetCount() const { return _entries.size(); }

private:
    struct Timer;
    struct Entry;
    Entry& entryFor(Node* target);
    Entry* findEntry(const Node* target) const;
    std::vector<Handle<Node>> snapshot(const std::vector<Node*>& order) const;

    void runActions(float dt);
    void runUpdates(float dt);
    void runTimers(float dt);

    std::unordered_map<const Node*, std::unique_ptr<Entry>> _entries;
    std::vector<Node*> _order;        // registration order; null where forgotten
    std::vector<Node*> _updateOrder;  // nodes that asked for update(dt), in asking order
    std::uint64_t _nextTimerId = 1;
};

}  // namespace hz
