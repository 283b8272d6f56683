#pragma once
// Base of every engine object (nodes and components) and the weak reference that notices
// when the object behind it is destroyed.

#include <memory>
#include <string>

namespace ib {

class Node;

// The shared liveness record of one object: cleared when the object is destroyed so that
// every reference to it reads as null from then on.
struct ObjectLife {
  class Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The liveness record that references hold on to.
  const std::shared_ptr<ObjectLife>& Life() const { return life_; }
  // A unique number for this run, used in dumps and debugging.
  unsigned long long InstanceId() const { return id_; }

 private:
  std::shared_ptr<ObjectLife> life_;
  unsigned long long id_;
};

// A type-erased reference: the object behind it, or null once that object is gone.
class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(Object* o) { Reset(o); }
  Object* GetObject() const { return life_ ? life_->object : nullptr; }
  void Reset(Object* o = nullptr) { life_ = o ? o->Life() : nullptr; }
  explicit operator bool() const { return GetObject() != nullptr; }

  // What a loader must find for this reference: a node (false) or a component (true), and
  // for a component, the component of the right type on a node.
  virtual bool WantsComponent() const { return false; }
  virtual Object* PickFrom(Node* node) const;
  virtual ~ObjectRef() = default;
  ObjectRef(const ObjectRef&) = default;
  ObjectRef& operator=(const ObjectRef&) = default;

 private:
  std::shared_ptr<ObjectLife> life_;
};

// A typed reference to a node or component; reads as null once the target is destroyed.
template <class T>
class Ref : public ObjectRef {
 public:
  Ref() = default;
  Ref(T* t) : ObjectRef(t) {}  // NOLINT: implicit on purpose, like a pointer
  Ref(std::nullptr_t) {}       // NOLINT
  T* get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }  // NOLINT
  Ref& operator=(T* t) {
    Reset(t);
    return *this;
  }
  bool WantsComponent() const override;
  Object* PickFrom(Node* node) const override;
};

}  // namespace ib
