#pragma once

// a x b / c in 64 bits, rounded half away from zero (the Windows MulDiv): -1 when c is 0 or the
// result does not fit an int.
int MulDiv(int aNumber, int aNumerator, int aDenominator);
