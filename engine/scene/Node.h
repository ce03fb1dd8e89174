// The scene graph's node: a transform, a list of children drawn by z-order
// then by arrival, and the actions, updates and timers that run on it while it
// is part of the running scene.
//
// Points are design points with y up. A child's position counts from its
// parent's lower left corner. Positive rotation turns clockwise.
#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"

namespace hz {

class Action;
class Renderer;
class Scheduler;

class Node : public Object {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- hierarchy ------------------------------------------------------
    // Without a z-order the child keeps the one it gave itself.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Removing a child that is not ours is harmless. `cleanup` stops its
    // actions, updates and timers for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return _parent; }
    const HandleVector<Node>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;

    // ---- placement ------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    Vec2 getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    // The z coordinate, used only by the perspective of a tilted layer.
    void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }

    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    // Layers are placed by their lower left corner: the anchor then only sets
    // the centre of scaling and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorForPosition; }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    // The x scale; meaningful as "the" scale only while both are equal.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // Visible itself and under no hidden ancestor.
    bool isVisibleInTree() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& getName() const { return _name; }

    // Any object the node keeps for its owner.
    void setUserObject(Object* object) { _userObject = object; }
    Object* getUserObject() const { return _userObject.get(); }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // ---- colour ---------------------------------------------------------
    virtual void setOpacity(std::uint8_t opacity) { _opacity = opacity; }
    std::uint8_t getOpacity() const { return _opacity; }
    virtual void setColor(Color3B color) { _color = color; }
    Color3B getColor() const { return _color; }
    // Children fade and tint with a node that cascades.
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    // The opacity and colour as drawn, after what the ancestors cascade.
    std::uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // ---- transforms -----------------------------------------------------
    glm::mat4 getNodeToParentTransform() const;
    glm::mat4 getNodeToWorldTransform() const;
    // An extra transform applied in the node's own space around its anchor:
    // the look-at camera tilts a layer with it.
    void setAdditionalTransform(const glm::mat4& transform);
    void clearAdditionalTransform();
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- life in the running scene -------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, updates and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Paused nodes keep their actions, updates, timers and players waiting.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }
    // Running in a scene and not paused: what the scheduler asks.
    bool isActive() const { return _running && !_paused; }

    // ---- actions --------------------------------------------------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- updates and timers ---------------------------------------------
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    using TimerCallback = std::function<void(float)>;
    // Runs once after `delay` seconds; a timer with the same key is replaced.
    void scheduleOnce(TimerCallback callback, float delay, std::string key);
    // Runs every `interval` seconds (every frame for 0), `repeat` more times
    // after the first (forever for kRepeatForever), starting after `delay`.
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, std::string key);
    void schedule(TimerCallback callback, float interval, std::string key) {
        schedule(std::move(callback), interval, kRepeatForever, 0, std::move(key));
    }
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;

    // ---- drawing --------------------------------------------------------
    // Walks the subtree in drawing order: children below zero, the node
    // itself, then the rest. Hidden nodes and their children draw nothing.
    virtual void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
                       Color3B parentColor);
    virtual void draw(Renderer& renderer, const glm::mat4& transform);
    // Children in drawing order (sorted on demand).
    const HandleVector<Node>& sortedChildren();
    // Calls `fn` on every node of the subtree in drawing order, hidden ones
    // included; `depth` counts from this node.
    void walkInDrawingOrder(const std::function<void(Node&, int depth)>& fn, int depth = 0);

    // A short description of what the node shows, for playtest's tree.
    virtual std::string describeClass() const { return "Node"; }
    struct Description {
        std::string text, image;
        Rect cut;
        bool hasCut = false, isButton = false, enabled = false;
    };
    virtual void describe(Description&) const {}

    // Order in which nodes were added, to keep equal z-orders stable.
    std::uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    Node();

protected:
    void markTransformDirty() { _transformDirty = true; }
    // Set during visit: the opacity and colour the node draws with.
    std::uint8_t _displayedOpacity = 255;
    Color3B _displayedColor;

private:
    friend class Scheduler;
    friend class Action;

    void setParent(Node* parent) { _parent = parent; }
    void detachChild(std::size_t index, bool cleanup);

    Node* _parent = nullptr;
    HandleVector<Node> _children;
    bool _childrenNeedSort = false;

    Vec2 _position;
    float _positionZ = 0;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _ignoreAnchorForPosition = false;
    bool _visible = true;
    int _localZOrder = 0;
    int _tag = -1;
    std::string _name;
    Handle<Object> _userObject;
    void* _userData = nullptr;

    std::uint8_t _opacity = 255;
    Color3B _color;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    mutable glm::mat4 _transform{1.0f};
    mutable bool _transformDirty = true;
    glm::mat4 _additionalTransform{1.0f};
    bool _hasAdditionalTransform = false;

    bool _running = false;
    bool _paused = false;
    std::uint64_t _orderOfArrival = 0;
};

// Tag value of nodes that were given none.
inline constexpr int kInvalidTag = -1;

}  // namespace hz
