// Finding what the running scene shows: its screen of a class, a node of a
// class below another, and where a node's centre is on the screen.
#pragma once

#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace hz::test {

// The screen layer of the running scene, when it is a `Screen` and no scene
// change is under way.
template <class Screen>
Screen* shown() {
    Scene* scene = Director::get().getRunningScene();
    if (!scene || Director::get().isInTransition()) return nullptr;
    for (const Handle<Node>& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    return nullptr;
}

// The first child of `parent` that is a `Child`.
template <class Child>
Child* childOf(Node* parent) {
    if (!parent) return nullptr;
    for (const Handle<Node>& node : parent->getChildren())
        if (auto* child = dynamic_cast<Child*>(node.get())) return child;
    return nullptr;
}

// The first child of `parent`, at any depth, that is a `T`.
template <class T>
T* findIn(Node* parent) {
    if (!parent) return nullptr;
    for (const Handle<Node>& child : parent->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child.get())) return found;
        if (T* deeper = findIn<T>(child.get())) return deeper;
    }
    return nullptr;
}

// The centre of a node on the screen.
inline Vec2 centreOf(Node* node) {
    const Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
}

}  // namespace hz::test
