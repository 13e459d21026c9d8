#pragma once

namespace vemora {

// One callable of several lambdas, each taking its own type: std::visit(Overloaded{...}, v).
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace vemora
