#pragma once

namespace vesk::ui
{
// Where a process-wide object of the face lives: made on the first get,
// and a get made while it is being made (from inside its constructor) gets
// null instead of a second object. Message thread only.
template <typename Object> class SingletonSlot
{
public:
    template <typename Make> Object* get (Make&& make)
    {
        if (instance == nullptr && !creating)
        {
            creating = true;
            instance = make();
            creating = false;
        }
        return instance;
    }

    // Called by the object's destructor.
    void release (const Object* object) noexcept
    {
        if (instance == object)
            instance = nullptr;
    }

private:
    Object* instance = nullptr;
    bool creating = false;
};
} // namespace vesk::ui
