/*
 * Keeps a tree of nodes and carries placement, life-cycle calls, colour and drawing down through
 * it. Parents hold their children in _children, which is sorted only when drawing or walking asks
 * for the order. The placement setters store a value and mark the cached matrix dirty;
 * getNodeToParentTransform() rebuilds it on demand, and visit() multiplies it onto the parent's.
 * Actions and timers live in the scheduler under the node's address, so the destructor has to
 * withdraw them.
 */
#include "scene/Node.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "animation/Action.h"
#include "core/Log.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace hz {
namespace {
// Shared by all parents, so a later addChild has the higher number wherever it happens. It breaks
// ties between children of equal z-order.
std::uint64_t gNextArrival = 1;
Scheduler& scheduler() { return Director::get().getScheduler(); }
}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child held elsewhere outlives this node, so its link to the parent must go first.
    for (auto& child : _children) child->setParent(nullptr);
    Director::get().getScheduler().forget(this);
    Director::get().getTouchDispatcher().removeListenersForNode(this);
}

Node* Node::create() { return hz::create<Node>(); }

bool Node::init() { return true; }

// ---- hierarchy ------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->_localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this) return;
    if (child->_parent) {
        hz::log("scene", "a node that already has a parent was added again; moved to its new parent");
        Handle<Node> keep(child);
        child->removeFromParentAndCleanup(false);
    }
    _children.pushBack(child);
    child->_localZOrder = localZOrder;
    child->_tag = tag;
    child->_orderOfArrival = gNextArrival++;
    child->setParent(this);
    _childrenNeedSort = true;
    // Under a node that is not running, the child waits: onEnter() passes the call on when this
    // node enters.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    Handle<Node> child(_children[index]);  // lives until we are done with it
    // The exit calls and the cleanup run while the child is still linked to this node, so its
    // callbacks can still reach their parent.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // onExit may have changed our children: find the child again.
    long at = _children.indexOf(child.get());
    if (at >= 0) _children.erase(static_cast<std::size_t>(at));
}

void Node::removeChild(Node* child, bool cleanup) {
    long index = _children.indexOf(child);
    if (index >= 0) detachChild(static_cast<std::size_t>(index), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Rereads the size each round, because exit callbacks may change the list; children they add here
// are removed as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    if (child->_localZOrder == localZOrder) return;
    // The arrival number stays as it was, so a child sent from z 0 to 1 and back to 0 regains its
    // old place among its equals.
    child->_localZOrder = localZOrder;
    _childrenNeedSort = true;
}

void Node::setLocalZOrder(int z) {
    // Only the parent can mark its list for sorting, so the change goes through it when there is
    // one.
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

// Looks at direct children only and returns the first in list order. With duplicate tags the
// answer can change after a sort: of two added at z 2 and then z 1, the first is found before it
// and the second afterwards.
Node* Node::getChildByTag(int tag) const {
    for (auto& child : _children)
        if (child->_tag == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (auto& child : _children)
        if (child->_name == name) return child.get();
    return nullptr;
}

// Sorts in place and returns the live list. Children at z 1, 0, 0 that arrived as 1, 2, 3 come out
// as 2, 3, 1.
const HandleVector<Node>& Node::sortedChildren() {
    if (_childrenNeedSort) {
        std::stable_sort(_children.begin(), _children.end(), [](const Handle<Node>& a, const Handle<Node>& b) {
            if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
            return a->_orderOfArrival < b->_orderOfArrival;
        });
        _childrenNeedSort = false;
    }
    return _children;
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->_parent)
        if (!node->_visible) return false;
    return true;
}

// ---- placement ------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    _position = position;
    markTransformDirty();
}

void Node::setPositionZ(float z) {
    _positionZ = z;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scale) {
    _scaleX = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    _scaleY = scale;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

// Walks up the parents and stops at the first that does not cascade, so it needs no earlier
// visit(). Opacity 128 under a cascading parent of 128 gives 128 * 128 / 255 = 64, rounded down at
// every level.
std::uint8_t Node::getDisplayedOpacity() const {
    unsigned opacity = _opacity;
    for (const Node* p = _parent; p && p->_cascadeOpacity; p = p->_parent) opacity = opacity * p->_opacity / 255;
    return static_cast<std::uint8_t>(opacity);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    for (const Node* p = _parent; p && p->_cascadeColor; p = p->_parent) {
        r = r * p->_color.r / 255;
        g = g * p->_color.g / 255;
        b = b * p->_color.b / 255;
    }
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// ---- transforms -----------------------------------------------------------

glm::mat4 Node::getNodeToParentTransform() const {
    // Whatever changes an input of this matrix must call markTransformDirty(), or the old one
    // keeps being returned.
    if (!_transformDirty) return _transform;
    Vec2 anchor = getAnchorPointInPoints();
    // The last step shifts by minus the anchor, so adding it here cancels out and puts the
    // unscaled, unrotated node's corner on _position. With the anchor at (50, 25) and the position
    // at (10, 20), the corner lands on (10, 20) instead of (-40, -5). Turning and scaling still
    // happen about the anchor.
    Vec2 origin = _ignoreAnchorForPosition ? _position + anchor : _position;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(origin.x, origin.y, _positionZ));
    // glm turns counter-clockwise for a positive angle with y up; the minus makes positive degrees
    // clockwise, so 90 takes (1, 0) to (0, -1).
    if (_rotation != 0) m = glm::rotate(m, glm::radians(-_rotation), glm::vec3(0, 0, 1));
    if (_scaleX != 1 || _scaleY != 1) m = glm::scale(m, glm::vec3(_scaleX, _scaleY, 1));
    // Placed between the scale and the anchor shift, so it acts about the anchor point, before
    // this node's own scale and rotation.
    if (_hasAdditionalTransform) m = m * _additionalTransform;
    if (anchor.x != 0 || anchor.y != 0) m = glm::translate(m, glm::vec3(-anchor.x, -anchor.y, 0));
    _transform = m;
    _transformDirty = false;
    return _transform;
}

glm::mat4 Node::getNodeToWorldTransform() const {
    glm::mat4 m = getNodeToParentTransform();
    // Each parent multiplies from the left, so a point passes through this node's matrix first and
    // the root's last.
    for (const Node* p = _parent; p; p = p->_parent) m = p->getNodeToParentTransform() * m;
    return m;
}

void Node::setAdditionalTransform(const glm::mat4& transform) {
    _additionalTransform = transform;
    _hasAdditionalTransform = true;
    markTransformDirty();
}

void Node::clearAdditionalTransform() {
    _hasAdditionalTransform = false;
    markTransformDirty();
}

// The world point is taken at z = 0 and the z of the result is dropped. The matrix must have an
// inverse, which a scale of 0 on this node or an ancestor rules out.
Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    glm::vec4 p = glm::inverse(getNodeToWorldTransform()) * glm::vec4(worldPoint.x, worldPoint.y, 0, 1);
    return {p.x, p.y};
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    glm::vec4 p = getNodeToWorldTransform() * glm::vec4(nodePoint.x, nodePoint.y, 0, 1);
    return {p.x, p.y};
}

// The box is in the parent's space and leaves children out. All four corners are needed because
// rotation can make any of them the extreme: a 100 x 50 node turned by 90 degrees, with anchor and
// position at 0, gives x 0, y -100, width 50 and height 100.
Rect Node::getBoundingBox() const {
    glm::mat4 m = getNodeToParentTransform();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (auto [x, y] : {std::pair{0.0f, 0.0f},
                        {_contentSize.width, 0.0f},
                        {0.0f, _contentSize.height},
                        {_contentSize.width, _contentSize.height}}) {
        glm::vec4 p = m * glm::vec4(x, y, 0, 1);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- life in the running scene --------------------------------------------

void Node::onEnter() {
    // Set before the children are told: a child added by one of their callbacks is then entered by
    // addChild, and, being absent from the copy below, is not entered twice.
    _running = true;
    std::vector<Handle<Node>> children(_children.begin(), _children.end());
    // The copy keeps the loop valid and the children alive while callbacks change the tree; the
    // parent test skips those that have left meanwhile.
    for (auto& child : children)
        if (child->_parent == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Handle<Node>> children(_children.begin(), _children.end());
    for (auto& child : children)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<Handle<Node>> children(_children.begin(), _children.end());
    for (auto& child : children)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so that a child added to this node by an exit callback is not entered.
    _running = false;
    std::vector<Handle<Node>> children(_children.begin(), _children.end());
    for (auto& child : children)
        if (child->_parent == this) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Handle<Node>> children(_children.begin(), _children.end());
    // Unlike the enter and exit calls, this has no parent test: a child detached during the loop
    // is still cleaned up.
    for (auto& child : children) child->cleanup();
}

// Sets the flag of this node alone; the children keep theirs.
void Node::pause() { _paused = true; }

void Node::resume() { _paused = false; }

// ---- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    scheduler().addAction(this, action);
    return action;
}

void Node::stopAction(Action* action) { scheduler().removeAction(this, action); }

void Node::stopActionByTag(int tag) { scheduler().removeActionsByTag(this, tag, false); }

void Node::stopAllActionsByTag(int tag) { scheduler().removeActionsByTag(this, tag, true); }

void Node::stopAllActions() { scheduler().removeAllActions(this); }

Action* Node::getActionByTag(int tag) const { return scheduler().actionByTag(this, tag); }

std::size_t Node::getNumberOfRunningActions() const { return scheduler().actionCount(this); }

// ---- updates and timers -----------------------------------------------------

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::scheduleOnce(TimerCallback callback, float delay, std::string key) {
    scheduler().schedule(this, std::move(callback), 0, 0, delay, std::move(key));
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, std::string key) {
    scheduler().schedule(this, std::move(callback), interval, repeat, delay, std::move(key));
}

void Node::unschedule(std::string_view key) { scheduler().unschedule(this, key); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAll(this); }

bool Node::isScheduled(std::string_view key) const { return scheduler().isScheduled(this, key); }

// ---- drawing ----------------------------------------------------------------

void Node::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
                 Color3B parentColor) {
    // A hidden node cuts off its whole subtree, and its displayed opacity and colour keep the
    // values of the last visit.
    if (!_visible) return;
    glm::mat4 transform = parentTransform * getNodeToParentTransform();
    _displayedOpacity = static_cast<std::uint8_t>(unsigned(_opacity) * parentOpacity / 255);
    _displayedColor = {static_cast<std::uint8_t>(unsigned(_color.r) * parentColor.r / 255),
                       static_cast<std::uint8_t>(unsigned(_color.g) * parentColor.g / 255),
                       static_cast<std::uint8_t>(unsigned(_color.b) * parentColor.b / 255)};
    // 255 and white are neutral in the products above (x * 255 / 255 = x), so without cascading
    // the children start afresh.
    std::uint8_t childOpacity = _cascadeOpacity ? _displayedOpacity : 255;
    Color3B childColor = _cascadeColor ? _displayedColor : Color3B::kWhite;

    // This is the live list, not a copy as in onEnter(), so nothing drawn below may add or remove
    // children of this node.
    const auto& children = sortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i)
        children[i]->visit(renderer, transform, childOpacity, childColor);
    draw(renderer, transform);
    // Goes on from where the first loop stopped: with children at z -1, 0 and 3, the order is -1,
    // this node, 0, 3.
    for (; i < children.size(); ++i) children[i]->visit(renderer, transform, childOpacity, childColor);
}

void Node::draw(Renderer&, const glm::mat4&) {}

// Follows the order of visit() but includes hidden nodes. The handles let `fn` change the tree
// during the walk; a child detached meanwhile is still walked, because the copy was taken earlier.
void Node::walkInDrawingOrder(const std::function<void(Node&, int)>& fn, int depth) {
    Handle<Node> self(this);
    std::vector<Handle<Node>> children(sortedChildren().begin(), sortedChildren().end());
    std::size_t i = 0;
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i) children[i]->walkInDrawingOrder(fn, depth + 1);
    fn(*this, depth);
    for (; i < children.size(); ++i) children[i]->walkInDrawingOrder(fn, depth + 1);
}

}  // namespace hz
