// Reference counting for engine objects: retain / release / autorelease, the autorelease pool
// drained at the end of every frame, and RefPtr, an owning smart pointer over a Ref.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace ve {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool, released when the pool drains.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    uint32_t refCount_ = 1;
};

// Objects whose single creation reference is released at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Owning pointer: retains on copy and assignment, releases on destruction.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_)
            p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    void reset() { *this = RefPtr(); }

private:
    T* p_ = nullptr;
};

// Creation in the engine's one style: non-throwing allocation, init, autorelease; null when
// the allocation or the init fails. Usage:
//   return makeAutoreleased<Sprite>([&](Sprite& s) { return s.initWithFile(name); });
template <typename T, typename Init>
T* makeAutoreleased(Init&& init) {
    T* object = new (std::nothrow) T();
    if (object && init(*object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace ve

// Declares `static T* create()` calling `bool init()`.
#define VE_CREATE_FUNC(T)                                                          \
    static T* create() {                                                           \
        return ::ve::makeAutoreleased<T>([](T& object) { return object.init(); }); \
    }
