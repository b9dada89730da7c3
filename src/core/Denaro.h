#pragma once

#include <QtGlobal>
#include <compare>

// An exact amount of euro, counted in ten-thousandths the way a currency type works.
// Never a floating-point value; formatted only for show (Formato.h).
class Denaro {
public:
    static constexpr qint64 kUnita = 10000;  // ten-thousandths in one euro

    constexpr Denaro() = default;
    static constexpr Denaro daGrezzo(qint64 diecimillesimi) { return Denaro(diecimillesimi); }
    static constexpr Denaro daCentesimi(qint64 centesimi) { return Denaro(centesimi * 100); }
    static constexpr Denaro daEuro(qint64 euro) { return Denaro(euro * kUnita); }
    // Rounds to the nearest ten-thousandth, halves away from zero.
    static Denaro daDouble(double euro);

    constexpr qint64 grezzo() const { return v_; }
    double inEuro() const { return static_cast<double>(v_) / kUnita; }
    constexpr bool isZero() const { return v_ == 0; }

    // this * num / den, rounded halves away from zero (a percentage is num/100).
    Denaro scalato(qint64 num, qint64 den) const;

    constexpr Denaro operator+(Denaro o) const { return Denaro(v_ + o.v_); }
    constexpr Denaro operator-(Denaro o) const { return Denaro(v_ - o.v_); }
    constexpr Denaro operator-() const { return Denaro(-v_); }
    constexpr Denaro operator*(qint64 n) const { return Denaro(v_ * n); }
    Denaro& operator+=(Denaro o) {
        v_ += o.v_;
        return *this;
    }
    Denaro& operator-=(Denaro o) {
        v_ -= o.v_;
        return *this;
    }
    constexpr auto operator<=>(const Denaro&) const = default;

private:
    constexpr explicit Denaro(qint64 v) : v_(v) {}
    qint64 v_ = 0;
};
