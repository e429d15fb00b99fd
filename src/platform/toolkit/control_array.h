// A control array: elements of one kind sharing their event handlers, which
// are told the element's Index. Element 0 exists from the start; the others
// are created at run time as copies of it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/toolkit/control.h"

namespace auralith::platform {

template <class T>
class ControlArray {
 public:
  explicit ControlArray(Form& form, Control* parent = nullptr) : form_(form), parent_(parent) { create(0); }

  T& operator()(int index) { return *at(index); }
  T& operator[](int index) { return *at(index); }
  int Count() const { return static_cast<int>(elements_.size()); }
  int UBound() const { return Count() - 1; }

  // Creates element `index` (the next one) as a copy of element 0.
  T& Load(int index) {
    if (index != Count()) throw std::out_of_range("control array elements are loaded in order");
    T& element = create(index);
    element.copyPropertiesFrom(*elements_[0]);
    element.Index = index;
    return element;
  }

  std::function<void(int Index)> Click;
  std::function<void(int Index, int button, int shift, int x, int y)> MouseDown;
  std::function<void(int Index, int button, int shift, int x, int y)> MouseUp;

 private:
  T* at(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range("no such control array element");
    return elements_[static_cast<std::size_t>(index)].get();
  }
  T& create(int index) {
    elements_.push_back(std::make_unique<T>(form_, parent_));
    T& e = *elements_.back();
    e.Index = index;
    e.Click = [this, index] {
      if (Click) Click(index);
    };
    e.MouseDown = [this, index](int b, int s, int x, int y) {
      if (MouseDown) MouseDown(index, b, s, x, y);
    };
    e.MouseUp = [this, index](int b, int s, int x, int y) {
      if (MouseUp) MouseUp(index, b, s, x, y);
    };
    return e;
  }

  Form& form_;
  Control* parent_;
  std::vector<std::unique_ptr<T>> elements_;
};

}  // namespace auralith::platform
