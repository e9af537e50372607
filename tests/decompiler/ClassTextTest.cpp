// The init clips of ActionScript 2 classes read back as classes, and every near miss of the
// pattern left as it is.
#include "decompiler/ClassText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevanne {
namespace {

using Lines = std::vector<std::string>;

// An init clip as the Flash 5/6 text prints it, between the guard and its end.
Lines Clip(const std::string& guard, const Lines& block) {
  // The guard stands four spaces deep, the depth the tests pass to ClassFromInitClip, and the
  // block is inserted unchanged, so its lines must already be indented by eight. Clip("B", ...)
  // starts with "    if (!B) {".
  Lines lines{"    if (!" + guard + ") {"};
  lines.insert(lines.end(), block.begin(), block.end());
  lines.push_back("    }");
  return lines;
}

// One statement does two jobs: the function is assigned to _global.A, and the prototype of that
// same function goes to _loc1_. From here on _loc1_ stands for the instance side and _global.A for
// the static side.
const Lines kConstructor = {"        _loc1_ = ((_global.A = function  (x) {",
                            "            this.x = x;", "        })).prototype;"};
// This call on the prototype's register belongs to the pattern and leaves no line in the class
// text.
const std::string kHide = "        ASSetPropFlags(_loc1_, null, 1);";

// The first list is taken by value, so kConstructor stays as it is for the other tests that extend
// it.
Lines With(Lines lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The object a member is assigned to decides its kind: _loc1_.f becomes a plain function and
// _loc1_.count a var, while _global.A.g and _global.A.NAME become static. Function bodies keep
// their text and indentation, the closing "};" loses its semicolon, and the members keep their
// order.
TEST(ClassTextTest, TheCompiledPatternReadsAsAClass) {
  const Lines members = {"        _loc1_.f = function  (a, b) {",
                         "            return (a + b);",
                         "        };",
                         "        _global.A.g = function  () {",
                         "        };",
                         "        _loc1_.count = 0;",
                         "        _global.A.NAME = \"a\";",
                         kHide};
  EXPECT_EQ(ClassFromInitClip(Clip("_global.A", With(kConstructor, members)), 4),
            (Lines{"    class A {", "        function A (x) {", "            this.x = x;",
                   "        }", "        function f (a, b) {", "            return (a + b);",
                   "        }", "        static function g () {", "        }",
                   "        var count = 0;", "        static var NAME = \"a\";", "    }"}));
}

// The guard says B while the block says _global.B, and both must be taken as the same class. The
// _global prefix is dropped from the interface names too, so _global.p.J is listed as p.J.
TEST(ClassTextTest, SubclassesAndInterfaces) {
  const Lines block = {"        _global.B = function  () {",
                       "            super();",
                       "        };",
                       "        _global.B extends A;",
                       "        _loc1_ = _global.B.prototype;",
                       "        _global.B implements I, _global.p.J;",
                       "        ASSetPropFlags(_loc1_, null, 1);"};
  EXPECT_EQ(ClassFromInitClip(Clip("B", block), 4),
            (Lines{"    class B extends A implements I, p.J {", "        function B () {",
                   "            super();", "        }", "    }"}));
}

// Here the guard and the assignment use _global.B, while the extends and the prototype go through
// plain B. Mixing the two spellings within a block must not stop the match.
TEST(ClassTextTest, TheSubclassReadBackByItsName) {
  const Lines block = {"        _global.B = function  () {", "        };", "        B extends A;",
                       "        _loc1_ = B.prototype;", "        ASSetPropFlags(_loc1_, null, 1);"};
  EXPECT_EQ(ClassFromInitClip(Clip("_global.B", block), 4),
            (Lines{"    class B extends A {", "        function B () {", "        }", "    }"}));
}

TEST(ClassTextTest, TheLayoutsOfMtasc) {
  // The subclass's constructor assigned inside the extends; static members only, which need no
  // ASSetPropFlags.
  const Lines block = {"        ((_global.B = function  () {", "            super();",
                       "        })) extends A;", "        _loc1_ = _global.B.prototype;",
                       "        _global.B.n = 1;"};
  // The extends wraps the assignment, yet the class name, the base class and the constructor's
  // body must all be found in it.
  EXPECT_EQ(ClassFromInitClip(Clip("B", block), 4),
            (Lines{"    class B extends A {", "        function B () {", "            super();",
                   "        }", "        static var n = 1;", "    }"}));
}

// With two registers, _loc1_ holds the constructor and _loc2_ the prototype, so register becomes a
// static function and move an instance one. The base class comes from the object assigned to the
// prototype, new MovieClip (). The leading block that makes mx is part of the pattern and
// disappears, and the constructor is named by the last part of the path, Skin.
TEST(ClassTextTest, TheLayoutOfTheAuthoringTool) {
  // Packages made first; the constructor and the prototype in registers of their own.
  const Lines lines = {"    if (!_global.mx) {",
                       "        _global.mx = new Object ();",
                       "    }",
                       "    if (!_global.mx.skins.Skin) {",
                       "        _loc1_ = (mx.skins.Skin = function  () {",
                       "        });",
                       "        _loc2_ = (mx.skins.Skin.prototype = new MovieClip ());",
                       "        _loc1_.register = function  (name) {",
                       "        };",
                       "        _loc2_.move = function  (x, y) {",
                       "            this._x = x;",
                       "        };",
                       "    }"};
  EXPECT_EQ(
      ClassFromInitClip(lines, 4),
      (Lines{"    class mx.skins.Skin extends MovieClip {", "        function Skin () {",
             "        }", "        static function register (name) {", "        }",
             "        function move (x, y) {", "            this._x = x;", "        }", "    }"}));
}

// The prototype is reached only through _loc1_, so the reader has to remember that this register
// holds the class. After that _loc2_.f is an instance function and _loc1_.n a static variable,
// even though the static one comes after the instance one.
TEST(ClassTextTest, ThePrototypeReadFromTheConstructorsRegister) {
  const Lines block = {
      "        _loc1_ = (p.A = function  () {", "        });", "        _loc2_ = _loc1_.prototype;",
      "        _loc2_.f = function  () {",      "        };",  "        _loc1_.n = 2;"};
  EXPECT_EQ(ClassFromInitClip(Clip("_global.p.A", block), 4),
            (Lines{"    class p.A {", "        function A () {", "        }",
                   "        function f () {", "        }", "        static var n = 2;", "    }"}));
}

// The block that makes the package may also stand inside the class's own guard, testing p but
// assigning _global.p. The registers start at _loc0_ here, and the implements names the class by
// that register, so no fixed register number can be relied on.
TEST(ClassTextTest, PackagesMadeInsideTheGuard) {
  const Lines block = {"        if (!p) {",
                       "            _global.p = new Object ();",
                       "        }",
                       "        _loc0_ = (_global.p.A = function  () {",
                       "        });",
                       "        _loc1_ = _loc0_.prototype;",
                       "        _loc0_ implements p.I;",
                       "        ASSetPropFlags(_loc1_, null, 1);"};
  EXPECT_EQ(
      ClassFromInitClip(Clip("p.A", block), 4),
      (Lines{"    class p.A implements p.I {", "        function A () {", "        }", "    }"}));
}

// There is no extends statement in this layout. The base class is read from two assignments on the
// prototype, __proto__ and __constructor__, which have to agree on p.A.
TEST(ClassTextTest, SubclassesForVersionSix) {
  const Lines block = {"        _loc0_ = (_global.p.B = function  () {",
                       "            super();",
                       "        });",
                       "        _loc0_.prototype.__proto__ = p.A.prototype;",
                       "        _loc0_.prototype.__constructor__ = p.A;",
                       "        _loc1_ = _loc0_.prototype;",
                       "        ASSetPropFlags(_loc1_, null, 1);"};
  EXPECT_EQ(ClassFromInitClip(Clip("p.B", block), 4),
            (Lines{"    class p.B extends p.A {", "        function B () {", "            super();",
                   "        }", "    }"}));
  // Another base class's constructor is no extends.
  Lines other = block;
  // Only the fifth line changes: __proto__ still leads to p.A, but __constructor__ now names p.C.
  other[4] = "        _loc0_.prototype.__constructor__ = p.C;";
  // An empty result means that the clip is not a class, and the caller can keep the init clip's
  // text.
  EXPECT_EQ(ClassFromInitClip(Clip("p.B", other), 4), Lines{});
}

// An empty function with no prototype read after it is taken for an interface. An implements on
// such a function is written as extends, which is how one interface takes over another.
TEST(ClassTextTest, InterfacesAreEmptyFunctions) {
  const Lines empty = {"        _global.I = function  () {", "        };"};
  EXPECT_EQ(ClassFromInitClip(Clip("_global.I", empty), 4), (Lines{"    interface I {", "    }"}));
  EXPECT_EQ(ClassFromInitClip(
                Clip("_global.I", With(empty, {"        _global.I implements _global.H;"})), 4),
            (Lines{"    interface I extends H {", "    }"}));
  // A function that does something is no interface.
  EXPECT_EQ(ClassFromInitClip(Clip("_global.I", {"        _global.I = function  () {",
                                                 "            trace (1);", "        };"}),
                              4),
            Lines{});
}

// Each row stays close to a layout accepted above and departs from it in one respect, so a row
// that starts to give a class points to the check that was loosened. Some would lose code if
// accepted: trace (1) has no place among members, and _loc1_.x names a register that the class
// text no longer has. A dotted p.A may be assigned without _global, as the tests above show, but a
// bare A may not, since that is a timeline variable.
TEST(ClassTextTest, NearMissesStayInitClips) {
  const struct {
    const char* what;
    Lines lines;
  } misses[] = {
      {"a package made otherwise",
       With({"    if (!_global.p) {", "        _global.p = {};", "    }"},
            Clip("_global.p.A", With({"        _loc1_ = (p.A = function  () {", "        });",
                                      "        _loc2_ = p.A.prototype;"},
                                     {})))},
      {"a package of another class",
       With({"    if (!_global.q) {", "        _global.q = new Object ();", "    }"},
            Clip("_global.p.A", With({"        _loc1_ = (p.A = function  () {", "        });",
                                      "        _loc2_ = p.A.prototype;"},
                                     {})))},
      {"another statement among the members",
       Clip("A", With(kConstructor, {"        trace (1);", kHide}))},
      {"a value read from the prototype's register",
       Clip("A", With(kConstructor, {"        _loc1_.y = _loc1_.x;", kHide}))},
      {"a member of another object", Clip("A", With(kConstructor, {"        B.f = 1;", kHide}))},
      {"the guard of another name", Lines{With(Clip("B", With(kConstructor, {kHide})), {})}},
      {"a statement after the guarded block",
       With(Clip("A", With(kConstructor, {kHide})), {"    trace (2);"})},
      {"a member statement that goes on past its block",
       Clip("A", With(kConstructor, {"        if (x) {", "        } else {", "            y();",
                                     "        }", kHide}))},
      {"no constructor", Clip("A", {kHide})},
      {"implements twice",
       Clip("A", With(kConstructor, {"        A implements I;", "        A implements J;"}))},
      {"a constructor stored in a timeline variable, not in _global",
       Clip("_global.A",
            With({"        _loc1_ = ((A = function  () {", "        })).prototype;"}, {kHide}))},
  };
  // EXPECT lets the remaining rows run after a failure, and the row's description says which one
  // it was.
  for (const auto& miss : misses) EXPECT_EQ(ClassFromInitClip(miss.lines, 4), Lines{}) << miss.what;
}

}  // namespace
}  // namespace trevanne
