/*
 * Loads a VST3 binary with dlopen, enters it through its exported functions and keeps the plug-in
 * factory it hands out. The factory pointer doubles as the sign of an open module, and the effect
 * check starts from it. Teardown runs strictly backwards: plug-in objects go first, then the
 * factory, then the module's exit function, then the library, since each of them is code or data
 * living inside the next.
 */
#include "tests/host/Vst3Module.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>
#include <sys/utsname.h>

#include <cstring>
#include <memory>

namespace talvane::test
{
namespace
{
using namespace Steinberg;

// Lets unique_ptr hold reference-counted objects: it gives back one reference at the end of the
// scope and is not called for a null pointer.
struct Releaser
{
    void operator() (FUnknown* object) const { object->release(); }
};
template <typename Interface> using Ref = std::unique_ptr<Interface, Releaser>;

template <typename Interface> Ref<Interface> query (FUnknown& object)
{
    void* found = nullptr;
    if (object.queryInterface (Interface::iid, &found) != kResultOk)
        return {};
    // queryInterface has already added a reference for the caller, so the pointer is taken over
    // without another addRef.
    return Ref<Interface> (static_cast<Interface*> (found));
}

template <typename Interface> Ref<Interface> create (IPluginFactory& factory, const TUID classId)
{
    void* made = nullptr;
    if (factory.createInstance (classId, Interface::iid, &made) != kResultOk)
        return {};
    return Ref<Interface> (static_cast<Interface*> (made));
}
} // namespace

Vst3Module::Vst3Module (const juce::File& bundle) : binary (vst3Binary (bundle))
{
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
    // the module's symbols from satisfying those of libraries loaded later.
    library = ::dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = ::dlerror();
        return;
    }

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (*)();
    const auto entry = reinterpret_cast<EntryFunction> (::dlsym (library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<FactoryFunction> (::dlsym (library, "GetPluginFactory"));
    entered = entry != nullptr && entry (library);
    if (entered && getFactory != nullptr)
        factory = getFactory();

    if (factory == nullptr)
    {
        // Set before close(), which leaves the error text alone, so the reason outlives the
        // cleanup.
        error = "No entry or factory in " + binary.getFullPathName();
        close();
    }
}

Vst3Module::~Vst3Module()
{
    close();
}

bool Vst3Module::createEffectWithEditor()
{
    if (factory == nullptr)
        return false;

    PClassInfo info{};
    bool found = false;
    // `found` is tested before the next round overwrites `info`, so `info` still describes the
    // matching class after the loop.
    for (int32 i = 0; i < factory->countClasses() && !found; ++i)
        found = factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0;
    if (!found)
    {
        error = "No audio effect class";
        return false;
    }

    auto component = create<Vst::IComponent> (*factory, info.cid);
    TUID controllerId{};
    if (component == nullptr || component->initialize (nullptr) != kResultOk ||
        component->getControllerClassId (controllerId) != kResultOk)
    {
        error = "The component cannot be made";
        return false;
    }

    auto controller = create<Vst::IEditController> (*factory, controllerId);
    bool viewMade = false;
    if (controller != nullptr && controller->initialize (nullptr) == kResultOk)
    {
        auto componentPoint = query<Vst::IConnectionPoint> (*component);
        auto controllerPoint = query<Vst::IConnectionPoint> (*controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint.get());
            controllerPoint->connect (componentPoint.get());

            Ref<IPlugView> view (controller->createView (Vst::ViewType::kEditor));
            viewMade = view != nullptr;
            // The view goes while its controller is still initialized and connected; the two sides
            // are then disconnected before either is terminated.
            view.reset();

            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }
        controller->terminate();
    }
    component->terminate();

    if (!viewMade)
        error = "The editor view cannot be made";
    return viewMade;
}

void Vst3Module::close()
{
    if (factory != nullptr)
        factory->release();
    factory = nullptr;

    // Only a module whose entry succeeded is left again. The fields reset below make a second call
    // do nothing, as when the destructor follows an explicit close().
    if (entered)
        if (const auto exit = reinterpret_cast<bool (*)()> (::dlsym (library, "ModuleExit")))
            exit();
    entered = false;

    if (library != nullptr)
        ::dlclose (library);
    library = nullptr;
}

bool Vst3Module::isLoaded (const juce::File& binary)
{
    // RTLD_NOLOAD loads nothing and gives a handle only for a library already present. That handle
    // counts as one more reference, so it must be closed or the query itself would keep the
    // library mapped.
    auto* handle = ::dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        ::dlclose (handle);
    return handle != nullptr;
}

juce::File vst3Binary (const juce::File& bundle)
{
    // On a 64-bit Intel machine uname gives "x86_64", so Foo.vst3 leads to
    // Foo.vst3/Contents/x86_64-linux/Foo.so.
    utsname machine{};
    ::uname (&machine);
    return bundle.getChildFile ("Contents")
        .getChildFile (juce::String (machine.machine) + "-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}
} // namespace talvane::test
