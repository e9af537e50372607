// The one type test of the model: As<T>(p) is p as a T, or none when p is none or no T.
//
// A class whose objects all carry one ObjectID (its own and that of every class derived from
// it) says so with OWN_OBJECT_ID inside its body; As then compares that one byte and casts
// statically, the test that scripts, tags and the dictionary make on every record. Any other
// class is tested with a checked cast (dynamic_cast): the tag and action families share the
// code of their base, and lists, bit streams and button records have derived classes with a
// code of their own, so that a code comparison there would answer "exactly this class" where
// callers mean "this class or one derived from it". The marker is not inherited: a class
// derived from a marked class is tested by the checked cast unless it is marked itself.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "core/BaseObj.h"

// Inside a class body: every object of this class and of the classes derived from it carries
// the code ObjID::name, so that As may test by code.
#define OWN_OBJECT_ID(Class, name)                     \
  static constexpr uint8_t kOwnObjectID = ObjID::name; \
  using OwnObjectIDClass = Class

namespace trevanne {

template <class T, class = void>
inline constexpr bool kTestedByObjectID = false;
template <class T>
inline constexpr bool kTestedByObjectID<T, std::void_t<typename T::OwnObjectIDClass>> =
    std::is_same_v<typename T::OwnObjectIDClass, T>;

template <class T, class From>
auto As(From* p) {
  using Result = std::conditional_t<std::is_const_v<From>, const T*, T*>;
  if constexpr (kTestedByObjectID<T> && std::is_base_of_v<oBaseObj, From>) {
    return p && p->ObjectID == T::kOwnObjectID ? static_cast<Result>(p) : nullptr;
  } else if constexpr (std::is_base_of_v<From, T> && std::is_polymorphic_v<From>) {
    // Most tests ask for the object's own class (the code was checked before): one comparison
    // of the type names' addresses answers those without the walk of the checked cast.
    if (p && typeid(*p).name() == typeid(T).name()) return static_cast<Result>(p);
    return dynamic_cast<Result>(p);
  } else {
    return dynamic_cast<Result>(p);
  }
}

}  // namespace trevanne
