// Reference-counted objects, the scoped handle that holds them, the vector of
// handles and the autorelease pool that is drained after every frame.
//
// An object starts with one reference owned by whoever made it. `create<T>`
// hands that reference to the pool, so a freshly created object lives until
// the end of the frame unless somebody takes a handle to it.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace hz {

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() { ++_references; }
    void release();
    // Gives the caller's reference to the pool; the object is released when
    // the pool drains after the current frame.
    Object* autorelease();
    int referenceCount() const { return _references; }

    // Objects alive right now, for the statistics and the leak tests.
    static long liveCount();

private:
    int _references = 1;
};

// Holds one reference for as long as it lives. A raw pointer borrows.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    Handle(const Handle& other) : Handle(other._object) {}
    Handle(Handle&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <class U>
    Handle(const Handle<U>& other) : Handle(other.get()) {}
    ~Handle() { reset(); }

    Handle& operator=(const Handle& other) {
        Handle copy(other);
        std::swap(_object, copy._object);
        return *this;
    }
    Handle& operator=(Handle&& other) noexcept {
        Handle moved(std::move(other));
        std::swap(_object, moved._object);
        return *this;
    }
    Handle& operator=(T* object) { return *this = Handle(object); }

    // Releases last, so that a destructor that reaches back here sees null.
    void reset() {
        if (T* old = std::exchange(_object, nullptr)) old->release();
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    operator T*() const { return _object; }

private:
    T* _object = nullptr;
};

// A list that holds every element it contains.
template <class T>
class HandleVector {
public:
    using Items = std::vector<Handle<T>>;

    void pushBack(T* object) { _items.emplace_back(object); }
    void insert(std::size_t index, T* object) {
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), Handle<T>(object));
    }
    // Removes the first occurrence; returns whether there was one.
    bool eraseObject(const T* object) {
        for (auto it = _items.begin(); it != _items.end(); ++it) {
            if (it->get() == object) {
                Handle<T> keep = std::move(*it);  // released after the list is consistent
                _items.erase(it);
                return true;
            }
        }
        return false;
    }
    void erase(std::size_t index) {
        Handle<T> keep = std::move(_items.at(index));
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void clear() {
        Items old;
        old.swap(_items);
    }
    bool contains(const T* object) const { return indexOf(object) >= 0; }
    long indexOf(const T* object) const {
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i].get() == object) return static_cast<long>(i);
        return -1;
    }

    T* at(std::size_t index) const { return _items.at(index).get(); }
    T* operator[](std::size_t index) const { return _items[index].get(); }
    T* front() const { return _items.front().get(); }
    T* back() const { return _items.back().get(); }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    Items& items() { return _items; }
    const Items& items() const { return _items; }

private:
    Items _items;
};

// Releases every object given to it when drained. The director drains it
// after each frame; code outside a frame may drain it itself.
class AutoreleasePool {
public:
    static void add(Object* object);
    static void drain();
    static std::size_t pending();
};

// The one way objects are made: allocate, init, autorelease; null when init
// fails. Classes call it from their static create().
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace hz
