/*
 * Value types for 2D and 3D vectors and RGBA colours, with a few scalar helpers. Operators work
 * component by component, and the compound assignments change their left side while the others
 * return new values. Interpolation and colour arithmetic do not limit their results; a caller that
 * needs a range applies the clamp helpers itself.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace rp {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor is not caught here; Normalized tests the length before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of the floats: computed values can differ in their last bits, and a NaN
    // makes a vector unequal to itself.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // {3, 4} has length 5 and gives {0.6, 0.8}. A length of 1e-6 or less gives the zero vector, so
    // callers must expect a result that is not of unit length.
    Vector2 Normalized() const
    {
        float m = Magnitude();
        return m > 1e-6f ? *this / m : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // t is not clamped: from 10 to 20, a t of 0.5 gives 15 and 1.5 gives 25.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Component-wise product, for scales.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};

constexpr Vector2 operator*(float s, Vector2 v)
{
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    // z may be left out, so {x, y} makes a vector in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vector2 does not turn into a Vector3 unasked. XY goes the other way and drops
    // z.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }

    constexpr Vector2 XY() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Uses the same length threshold as Vector2, so tiny vectors become zero here too; {2, 3, 6}
    // has length 7.
    Vector3 Normalized() const
    {
        float m = Magnitude();
        return m > 1e-6f ? *this / m : Vector3{};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

constexpr Vector3 operator*(float s, Vector3 v)
{
    return v * s;
}

// Linear RGBA, each channel 0..1.
struct Color {
    // A default colour is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, so blending from it with Lerp also passes through darker colours.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Dividing by 255 maps the ends exactly to 0 and 1; a byte of 51 gives 0.2.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // "#rgb", "#rrggbb" or "#rrggbbaa" (the '#' is optional); false when the text is not one.
    static bool TryParseHex(const char* text, Color& out);
    // A markup colour name such as "red" or "grey", in any case; false when it is not one.
    static bool TryParseName(std::string_view name, Color& out);

    // Scales alpha as well: opaque white times 0.5 is half transparent. Use WithAlpha on the
    // result to keep the old alpha.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

namespace math {
// A NaN fails both comparisons and is returned unchanged.
constexpr float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Expects lo <= hi; the lower bound is tested first.
constexpr float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
// The tolerance is absolute, not relative. Near 1000000 neighbouring floats lie 0.0625 apart, so
// there the default accepts equal values only.
inline bool Approximately(float a, float b, float eps = 1e-5f)
{
    return std::fabs(a - b) <= eps;
}
// value modulo base in [0, base) for a positive base; 0 when base is 0.
constexpr int32_t PositiveMod(int32_t value, int32_t base)
{
    if (base == 0) return 0;
    // The C++ remainder takes the sign of the value: -1 % 5 is -1, and adding 5 gives 4. A
    // remainder of 0, as for -10, stays 0.
    const int32_t m = value % base;
    return m < 0 ? m + base : m;
}
} // namespace math

} // namespace rp
