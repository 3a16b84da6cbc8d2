// The script side of the growing curve library (grow_curve.cpp): the class
// declaration a test script starts with, and the natives that show or end
// it. Needs TVX_GROW_CURVE_TESTLIB, which grow_curve.cmake defines.
#pragma once
#include <string>

namespace tvx::test {

// TABLE, which the curve's table is made of; GROWCURVE.New(tag, view);
// c.Grow(n, pause_us); c.Activate(); c.SetAxis(...); c.SetTitle(...); and
// Print, Dawdle.
inline std::string GrowCurveClass() {
  return std::string("library Grow = \"") + TVX_GROW_CURVE_TESTLIB +
         "\"\n"
         "class TABLE\n"
         "  ifunction Rows callin \"ExpTableRows\"\n"
         "class GROWCURVE\n"
         "  ivar Table\n"
         "  cfunction New callin Grow @ \"GrowCurveNew\"\n"
         "  ifunction Grow callin Grow @ \"GrowCurveGrow\"\n"
         "  ifunction Activate callin \"ExpCurveActivate\"\n"
         "  ifunction SetAxis callin \"ExpCurveSetAxis\"\n"
         "  ifunction SetTitle callin \"ExpCurveSetTitle\"\n"
         "function Print callin \"ExpDebugOut\"\n"
         "function Dawdle callin \"ExpDawdle\"\n";
}

// Lines of Main that make a two-plot curve tagged `tag` with its axes
// named, held in `c`.
inline std::string MakeGrowCurve(const std::string& tag) {
  return "  c = GROWCURVE.New(\"" + tag +
         "\", 2)\n"
         "  c.SetTitle(\"Growing\")\n"
         "  c.SetAxis(0, 0, 0, 1.0, \"Time\", \"s\")\n"
         "  c.SetAxis(1, 1, 0, 1.0, \"Vf\", \"V\")\n"
         "  c.SetAxis(2, 2, 0, 1.0, \"Im\", \"A\")\n";
}

}  // namespace tvx::test
