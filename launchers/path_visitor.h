// How a reader of a launcher's file hands on each path that it finds.
#pragma once

class PathVisitor {
  public:
    virtual void Visit(const char *path) = 0;

  protected:
    ~PathVisitor() = default;
};

// A visitor that calls a function (a lambda, say) with each path.
template <typename Function> class VisitWith final : public PathVisitor {
  public:
    explicit VisitWith(Function function) : function_(function) {}
    void Visit(const char *path) override { function_(path); }

  private:
    Function function_;
};
