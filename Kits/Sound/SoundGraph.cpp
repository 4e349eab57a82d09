// The unit graph: units, connections, groups and the life of channels and sounds.

#include <algorithm>
#include <cstring>

#include "Kits/Sound/SoundInternal.h"

namespace sound
{
namespace
{
// Builds and takes apart the graph that sound flows through, and carries out the public calls on
// groups, units, connections and reverbs. Sound runs from a channel's head unit into its group's
// mixer, through fader and head, and on to the parent group's mixer. Public methods reach their
// record through the handle and mostly hold the system lock while they work; the SystemCore
// helpers take no lock and count on the caller having it. Connect and Disconnect keep the lists at
// both ends of a connection in step, and the release helpers cut connections before they free a
// unit. Playing counts are kept apart from the connections, so code that moves a channel or group
// must update both.
template <class T>
void Erase(KitVector<T>& list, T item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

// Gives each buffer two floats per frame of a block, so the default blockLength of 1024 makes 2048
// floats in each. Existing contents become silence, and the storage may move, so pointers taken
// into these buffers earlier must not be used afterwards.
void SystemCore::ResizeUnitBuffers(UnitData* unit)
{
    unit->in.assign(blockLength * 2, 0.0f);
    unit->out.assign(blockLength * 2, 0.0f);
}

// The unit is listed in the system but joined to nothing; the caller makes the connections. A null
// name gives an empty one, and a name too long for the field is cut.
UnitData* SystemCore::NewUnit(UnitData::Kind kind, const char* name)
{
    UnitData* unit = KitNew<UnitData>();
    KitLink::Bind(unit->handle, unit);
    unit->core = this;
    unit->kind = kind;
    std::snprintf(unit->description.name, sizeof(unit->description.name), "%s", name ? name : "");
    // Set here so that a user unit's create callback, which gets this state, can already reach its
    // own handle.
    unit->state.instance = &unit->handle;
    ResizeUnitBuffers(unit);
    units.push_back(unit);
    return unit;
}

// The new group has no parent and its head feeds nothing, so the caller must place it in the tree.
// Its three units are kPlain, which makes DSP::release refuse them; they go with the group in
// ReleaseGroup.
GroupData* SystemCore::NewGroup(const char* name)
{
    GroupData* group = KitNew<GroupData>();
    KitLink::Bind(group->handle, group);
    group->core = this;
    std::snprintf(group->name, sizeof(group->name), "%s", name);
    // head <- (added units) <- fader <- mixer <- channels and child groups
    group->head = &NewUnit(UnitData::kPlain, "ChannelGroup")->handle;
    group->fader = &NewUnit(UnitData::kPlain, "Fader")->handle;
    group->mixer = &NewUnit(UnitData::kPlain, "Mixer")->handle;
    Connect(group->mixer, group->fader);
    Connect(group->fader, group->head);
    groups.push_back(group);
    return group;
}

// Checks neither for loops nor for duplicates: joining the same two units twice gives two
// connections. A caller that could close a loop must test first, as DSP::addInput does. The graph
// owns the connection, and Disconnect frees it.
DSPConnection* SystemCore::Connect(DSP* input, DSP* output, float mix)
{
    DSPConnection* connection = KitNew<DSPConnection>();
    connection->m_Core = this;
    connection->m_Input = input;
    connection->m_Output = output;
    connection->m_Mix = mix;
    output->data()->inputs.push_back(connection);
    input->data()->outputs.push_back(connection);
    return connection;
}

// Takes the connection out of both units' lists and frees it, so a pointer that a caller got from
// addInput, addDSP, getInput or getOutput is dead after this.
void SystemCore::Disconnect(DSPConnection* connection)
{
    Erase(connection->m_Output->data()->inputs, connection);
    Erase(connection->m_Input->data()->outputs, connection);
    // A channel remembers its reverb send by pointer. Without this, FreeChannel would later
    // disconnect a connection that is already gone.
    for (ChannelData* channel : channels)
        if (channel->reverbSend == connection)
            channel->reverbSend = nullptr;
    KitDelete(connection);
}

void SystemCore::DisconnectUnit(UnitData* unit, bool inputs, bool outputs)
{
    // Disconnect shrinks the list being emptied, so the loop asks for the last entry afresh each
    // time and keeps no iterator.
    while (inputs && !unit->inputs.empty())
        Disconnect(unit->inputs.back());
    while (outputs && !unit->outputs.empty())
        Disconnect(unit->outputs.back());
}

// Leaves the playing counts alone; the caller follows with RecountChannel. The channel must be
// detached from its former group first, or it would stay in that group's list and keep feeding its
// mixer.
void SystemCore::AttachChannel(ChannelData* channel, GroupData* group)
{
    channel->group = group;
    group->channels.push_back(channel);
    Connect(channel->head, group->mixer);
}

// Cuts only the connection to the group's mixer, so a reverb send from the same head stays.
// countedIn is also left as it was, because RecountChannel still needs it to know which groups to
// count down. A channel without a group is left unchanged.
void SystemCore::DetachChannel(ChannelData* channel)
{
    GroupData* group = channel->group;
    if (!group)
        return;
    Erase(group->channels, channel);
    UnitData* head = channel->head->data();
    for (DSPConnection* connection : head->outputs)
        if (connection->m_Output == group->mixer)
        {
            Disconnect(connection);
            // Disconnect has just changed the list this loop walks, so the loop must end here.
            break;
        }
    channel->group = nullptr;
}

// Compares where the channel should count with where it does count, so repeated calls change
// nothing. When a playing channel moves from a group to that group's parent, the parent goes from
// 1 to 2 and back to 1, while the old group drops to 0.
void SystemCore::RecountChannel(ChannelData* channel)
{
    GroupData* counted = channel->inUse && !channel->ended ? channel->group : nullptr;
    if (counted == channel->countedIn)
        return;
    // Adding before taking away: a group above both places never reads 0.
    for (GroupData* g = counted; g; g = g->parent)
        g->playingInTree.fetch_add(1, std::memory_order_relaxed);
    for (GroupData* g = channel->countedIn; g; g = g->parent)
        g->playingInTree.fetch_sub(1, std::memory_order_relaxed);
    // Must come last: the loop above needs the old place to find the groups to count down.
    channel->countedIn = counted;
}

// The chain above `from` must still be linked when this runs. If a group with 3 playing channels
// moves between two groups under one master that counts only those, the master reads 3, then 6,
// then 3 again, so isPlaying on it stays true throughout.
void SystemCore::MoveGroupCount(const GroupData* group, GroupData* from, GroupData* to)
{
    const int count = group->playingInTree.load(std::memory_order_relaxed);
    for (GroupData* g = to; g; g = g->parent)
        g->playingInTree.fetch_add(count, std::memory_order_relaxed);
    for (GroupData* g = from; g; g = g->parent)
        g->playingInTree.fetch_sub(count, std::memory_order_relaxed);
}

// Returns a channel to its unused state without freeing the record, so the address of its handle
// stays the same for the next use. Calling it for an unused channel does nothing.
void SystemCore::FreeChannel(ChannelData* channel, bool runCallback)
{
    if (!channel->inUse || channel->freeing)
        return;
    // The end callback may stop this same channel; the flag makes that inner call return at once
    // instead of freeing the channel twice.
    channel->freeing = true;
    // Counts the channel out before the callback runs, so a callback that asks its group isPlaying
    // no longer finds this channel in the answer.
    EndChannel(channel);
    if (runCallback && channel->callback)
        channel->callback(&channel->handle, kChannelCallbackEnd, nullptr, nullptr);
    DetachChannel(channel);
    if (channel->reverbSend)
        Disconnect(channel->reverbSend);
    if (channel->sound && channel->sound->streamChannel == channel)
        channel->sound->streamChannel = nullptr;
    if (channel->sourceUnit)
        channel->sourceUnit->data()->sourceOfChannel = false;
    // The head unit and the index belong to the slot and not to the sound just played, so they are
    // carried over the reset below. The decode window is carried over too, which lets its memory
    // be reused.
    DSP* head = channel->head;
    int index = channel->index;
    DecodeBuffer window = std::move(channel->window);
    // Rebuilding the record in place returns every field to its declared default, inUse and
    // freeing included. A field that must outlive one use of the channel has to be saved above and
    // put back below.
    channel->~ChannelData();
    new (channel) ChannelData();
    KitLink::Bind(channel->handle, channel);
    channel->core = this;
    channel->index = index;
    channel->head = head;
    channel->window = std::move(window);
}

// Ends the channels that play this unit, closes the gap it leaves in its chain, then frees it. The
// handle is part of the record, so it is gone too.
void SystemCore::ReleaseUnit(UnitData* unit)
{
    if (unit->kind == UnitData::kUser && unit->description.release)
        unit->description.release(&unit->state);
    for (ChannelData* channel : channels)
        if (channel->inUse && channel->sourceUnit == &unit->handle)
            FreeChannel(channel, true);
    // A unit in a chain leaves its inputs joined to its outputs.
    if (unit->kind == UnitData::kUser || unit->kind == UnitData::kBuiltIn)
        for (DSPConnection* out : unit->outputs)
            for (DSPConnection* in : unit->inputs)
                Connect(in->m_Input, out->m_Output, in->m_Mix);
    DisconnectUnit(unit, true, true);
    Erase(units, unit);
    KitDelete(unit);
}

// Hands the group's channels and child groups over to the master group. When the master itself is
// released there is nowhere to move them: its channels are freed and its children are left without
// a parent.
void SystemCore::ReleaseGroup(GroupData* group)
{
    GroupData* to = group == master ? nullptr : master;
    while (!group->channels.empty())
    {
        ChannelData* channel = group->channels.back();
        // Detaching comes before either branch because it is what shortens the list. FreeChannel
        // returns early for a channel whose end callback is running, and the loop would then never
        // finish.
        DetachChannel(channel);
        if (to)
        {
            AttachChannel(channel, to);
            RecountChannel(channel);
        }
        else
            FreeChannel(channel, true);
    }
    for (GroupData* child : group->children)
    {
        // Runs while group->parent is still set, so the groups above lose the child's count as
        // well before it is added under its new place stops mattering.
        MoveGroupCount(child, group, to);
        child->parent = to;
        // Only the outputs of the child's head are cut; the chain inside the child group stays
        // whole.
        DisconnectUnit(child->head->data(), false, true);
        if (to)
        {
            to->children.push_back(child);
            Connect(child->head, to->mixer);
        }
    }
    if (group->parent)
        Erase(group->parent->children, group);
    // Units added to the group stay for their owner; the group's own go.
    DSP* own[] = {group->head, group->fader, group->mixer};
    for (DSP* unit : own)
    {
        // Connections point at both of their units, so they must go before the unit does. Units
        // that were added between head and fader lose these connections but are not freed.
        DisconnectUnit(unit->data(), true, true);
        Erase(units, unit->data());
        KitDelete(unit->data());
    }
    Erase(groups, group);
    KitDelete(group);
}

void SystemCore::ReleaseSound(SoundData* sound)
{
    for (SoundData* sub : sound->subSounds)
        ReleaseSound(sub);
    sound->subSounds.clear();
    // The sound is freed last, so it still exists while the end callbacks of its channels run.
    for (ChannelData* channel : channels)
        if (channel->inUse && channel->sound == sound)
            FreeChannel(channel, true);
    if (sound->parent)
        Erase(sound->parent->subSounds, sound);
    Erase(sounds, sound);
    KitDelete(sound);
}

// --- ChannelGroup ---

#define GROUP_CALL(name)                                                                           \
    SOUND_CALL_SEAM("ChannelGroup::" name);                                                        \
    GroupData* g = m_Data;                                                                         \
    Mutex::AutoLock lock_(g->core->lock);

Result ChannelGroup::release()
{
    GROUP_CALL("release");
    if (g == g->core->master)
        return kErrInvalidParam;
    // The handle lives inside the group's record, so after this neither `g` nor `this` may be
    // touched. The lock can still be given up because it belongs to the core.
    g->core->ReleaseGroup(g);
    return kOK;
}

Result ChannelGroup::getSystemObject(System** system)
{
    GROUP_CALL("getSystemObject");
    return Answer(system, &g->core->handle);
}

Result ChannelGroup::setVolume(float volume)
{
    GROUP_CALL("setVolume");
    // Negative values become 0, and so does NaN, because std::max keeps its first argument when
    // the comparison fails. There is no upper limit.
    g->volume = std::max(0.0f, volume);
    return kOK;
}

Result ChannelGroup::getVolume(float* volume)
{
    GROUP_CALL("getVolume");
    return Answer(volume, g->volume);
}

Result ChannelGroup::overrideVolumeFactor(float factor)
{
    GROUP_CALL("overrideVolumeFactor");
    g->volumeFactor = std::max(0.0f, factor);
    return kOK;
}

Result ChannelGroup::getVolumeFactor(float* factor)
{
    GROUP_CALL("getVolumeFactor");
    return Answer(factor, g->volumeFactor);
}

Result ChannelGroup::setPitch(float pitch)
{
    GROUP_CALL("setPitch");
    // Written as a negated comparison so that NaN is refused along with negative values; 0 is
    // accepted.
    if (!(pitch >= 0.0f))
        return kErrInvalidParam;
    g->pitch = pitch;
    return kOK;
}

Result ChannelGroup::getPitch(float* pitch)
{
    GROUP_CALL("getPitch");
    return Answer(pitch, g->pitch);
}

Result ChannelGroup::setMute(bool mute)
{
    GROUP_CALL("setMute");
    g->mute = mute;
    return kOK;
}

Result ChannelGroup::getMute(bool* mute)
{
    GROUP_CALL("getMute");
    return Answer(mute, g->mute);
}

Result ChannelGroup::setPaused(bool paused)
{
    GROUP_CALL("setPaused");
    g->paused = paused;
    return kOK;
}

Result ChannelGroup::getPaused(bool* paused)
{
    GROUP_CALL("getPaused");
    return Answer(paused, g->paused);
}

Result ChannelGroup::stop()
{
    GROUP_CALL("stop");
    // FreeChannel takes each channel out of g->channels, so the loop needs a copy. A channel that
    // an earlier callback has already freed is skipped by FreeChannel's own check.
    KitVector<ChannelData*> playing(g->channels.begin(), g->channels.end());
    for (ChannelData* channel : playing)
        g->core->FreeChannel(channel, true);
    for (GroupData* child : KitVector<GroupData*>(g->children.begin(), g->children.end()))
        child->handle.stop();
    return kOK;
}

Result ChannelGroup::addGroup(ChannelGroup* group)
{
    GROUP_CALL("addGroup");
    if (!group)
        return kErrInvalidParam;
    GroupData* child = group->m_Data;
    // Walks from this group up to the root. Meeting the child there, or the child being this group
    // itself, means the child already contains this group.
    for (GroupData* up = g; up; up = up->parent)
        if (up == child)
            return 9;  // would make a loop
    SystemCore* core = g->core;
    // Done before the child leaves its old parent, while the chain of groups to count down is
    // still known. Adding a group to the parent it already has leaves the counts as they were and
    // moves it to the end of the list.
    SystemCore::MoveGroupCount(child, child->parent, g);
    if (child->parent)
    {
        Erase(child->parent->children, child);
        // The child's head may feed other units as well, so only the connection to the old
        // parent's mixer is cut. The loop must stop after that, since Disconnect changes the list.
        for (DSPConnection* connection : child->head->data()->outputs)
            if (connection->m_Output == child->parent->mixer)
            {
                core->Disconnect(connection);
                break;
            }
    }
    child->parent = g;
    g->children.push_back(child);
    core->Connect(child->head, g->mixer);
    return kOK;
}

Result ChannelGroup::getParentGroup(ChannelGroup** group)
{
    GROUP_CALL("getParentGroup");
    // A group without a parent answers kOK with a null pointer.
    return Answer(group, g->parent ? &g->parent->handle : nullptr);
}

Result ChannelGroup::getNumGroups(int* count)
{
    GROUP_CALL("getNumGroups");
    return Answer(count, static_cast<int>(g->children.size()));
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    GROUP_CALL("getGroup");
    if (!group || index < 0 || index >= static_cast<int>(g->children.size()))
        return kErrInvalidParam;
    *group = &g->children[static_cast<size_t>(index)]->handle;
    return kOK;
}

Result ChannelGroup::getNumChannels(int* count)
{
    GROUP_CALL("getNumChannels");
    // Counts only this group's own channels, not those of child groups. Channels that have ended
    // but are not yet freed are still included, so this can be above 0 while isPlaying says false.
    return Answer(count, static_cast<int>(g->channels.size()));
}

Result ChannelGroup::getChannel(int index, Channel** channel)
{
    GROUP_CALL("getChannel");
    if (!channel || index < 0 || index >= static_cast<int>(g->channels.size()))
        return kErrInvalidParam;
    *channel = &g->channels[static_cast<size_t>(index)]->handle;
    return kOK;
}

// Without the system lock, so that asking never waits for a block being mixed.
Result ChannelGroup::isPlaying(bool* playing)
{
    SOUND_CALL_SEAM("ChannelGroup::isPlaying");
    return Answer(playing, m_Data->playingInTree.load(std::memory_order_relaxed) > 0);
}

Result ChannelGroup::getDSPHead(DSP** dsp)
{
    GROUP_CALL("getDSPHead");
    return Answer(dsp, g->head);
}

Result ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    GROUP_CALL("addDSP");
    if (!dsp || dsp == g->head)
        return kErrInvalidParam;
    SystemCore* core = g->core;
    UnitData* head = g->head->data();
    UnitData* unit = dsp->data();
    // Takes the unit away from whatever it fed before. If it already sat directly under the head
    // as the only input, the head is now empty, `below` is null, and the unit is simply joined
    // back with its own inputs intact.
    core->DisconnectUnit(unit, false, true);
    // The new unit goes right under the head: head <- fader becomes head <- A <- fader, and adding
    // B then gives head <- B <- A <- fader. `below` is read first because Disconnect frees the
    // connection that holds it.
    DSP* below = head->inputs.empty() ? nullptr : head->inputs.front()->m_Input;
    if (below)
    {
        core->Disconnect(head->inputs.front());
        core->Connect(below, dsp);
    }
    DSPConnection* made = core->Connect(dsp, g->head);
    if (connection)
        *connection = made;
    return kOK;
}

Result ChannelGroup::getName(char* name, int length)
{
    GROUP_CALL("getName");
    if (!name || length <= 0)
        return kErrInvalidParam;
    // Cuts a name that doesn't fit and still ends it with a zero: a length of 4 turns "Music" into
    // "Mus".
    std::snprintf(name, static_cast<size_t>(length), "%s", g->name);
    return kOK;
}

Result ChannelGroup::setUserData(void* userData)
{
    GROUP_CALL("setUserData");
    g->userData = userData;
    return kOK;
}

Result ChannelGroup::getUserData(void** userData)
{
    GROUP_CALL("getUserData");
    return Answer(userData, g->userData);
}

// --- DSP ---

#define UNIT_CALL(name)                                                                            \
    SOUND_CALL_SEAM("DSP::" name);                                                                 \
    UnitData* u = m_Data;                                                                          \
    Mutex::AutoLock lock_(u->core->lock);

namespace
{
// True when `target` feeds `unit`, directly or further down.
bool Feeds(const UnitData* unit, const UnitData* target)
{
    if (unit == target)
        return true;
    // Goes depth first through the inputs and ends only if the graph has no loop, so the check in
    // addInput must come before the connection is made.
    for (const DSPConnection* connection : unit->inputs)
        if (Feeds(connection->m_Input->data(), target))
            return true;
    return false;
}
}  // namespace

Result DSP::release()
{
    SOUND_CALL_SEAM("DSP::release");
    UnitData* u = m_Data;
    SystemCore* core = u->core;
    Mutex::AutoLock lock(core->lock);
    if (u->kind != UnitData::kUser && u->kind != UnitData::kBuiltIn)
        return kErrInvalidParam;  // the kit's own units go with their owners
    core->ReleaseUnit(u);
    return kOK;
}

Result DSP::getSystemObject(System** system)
{
    UNIT_CALL("getSystemObject");
    return Answer(system, &u->core->handle);
}

Result DSP::addInput(DSP* input, DSPConnection** connection)
{
    UNIT_CALL("addInput");
    if (!input)
        return kErrInvalidParam;
    // The new connection closes a loop exactly when this unit already feeds the input. If A feeds
    // B, then A.addInput(B) finds A among B's inputs and is refused; a unit as its own input is
    // refused too.
    if (Feeds(input->data(), u))
        return 13;  // would make a loop
    DSPConnection* made = u->core->Connect(input, this);
    if (connection)
        *connection = made;
    return kOK;
}

Result DSP::disconnectFrom(DSP* target)
{
    UNIT_CALL("disconnectFrom");
    if (!target)
        return kErrInvalidParam;
    // Removes every connection between the two units, in both directions. Counting down keeps the
    // indexes still to be visited valid while Disconnect erases entries.
    for (size_t i = u->inputs.size(); i-- > 0;)
        if (u->inputs[i]->m_Input == target)
            u->core->Disconnect(u->inputs[i]);
    for (size_t i = u->outputs.size(); i-- > 0;)
        if (u->outputs[i]->m_Output == target)
            u->core->Disconnect(u->outputs[i]);
    return kOK;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    UNIT_CALL("disconnectAll");
    u->core->DisconnectUnit(u, inputs, outputs);
    return kOK;
}

Result DSP::remove()
{
    UNIT_CALL("remove");
    // Bridges the gap as ReleaseUnit does, but the unit itself lives on, unconnected, and can be
    // added elsewhere.
    for (DSPConnection* out : u->outputs)
        for (DSPConnection* in : u->inputs)
            u->core->Connect(in->m_Input, out->m_Output, in->m_Mix);
    u->core->DisconnectUnit(u, true, true);
    return kOK;
}

Result DSP::getNumInputs(int* count)
{
    UNIT_CALL("getNumInputs");
    return Answer(count, static_cast<int>(u->inputs.size()));
}

Result DSP::getNumOutputs(int* count)
{
    UNIT_CALL("getNumOutputs");
    return Answer(count, static_cast<int>(u->outputs.size()));
}

Result DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    UNIT_CALL("getInput");
    if (index < 0 || index >= static_cast<int>(u->inputs.size()))
        return kErrInvalidParam;
    // The connection handed out still belongs to the graph and lasts only until it is
    // disconnected. Indexes shift when an earlier input is removed.
    DSPConnection* found = u->inputs[static_cast<size_t>(index)];
    if (input)
        *input = found->m_Input;
    if (connection)
        *connection = found;
    return kOK;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    UNIT_CALL("getOutput");
    if (index < 0 || index >= static_cast<int>(u->outputs.size()))
        return kErrInvalidParam;
    DSPConnection* found = u->outputs[static_cast<size_t>(index)];
    if (output)
        *output = found->m_Output;
    if (connection)
        *connection = found;
    return kOK;
}

Result DSP::setActive(bool active)
{
    UNIT_CALL("setActive");
    u->active = active;
    return kOK;
}

Result DSP::getActive(bool* active)
{
    UNIT_CALL("getActive");
    return Answer(active, u->active);
}

Result DSP::setBypass(bool bypass)
{
    UNIT_CALL("setBypass");
    u->bypass = bypass;
    return kOK;
}

Result DSP::getBypass(bool* bypass)
{
    UNIT_CALL("getBypass");
    return Answer(bypass, u->bypass);
}

Result DSP::setParameter(int index, float value)
{
    UNIT_CALL("setParameter");
    if (index < 0 || index >= static_cast<int>(u->parameters.size()))
        return kErrInvalidParam;
    if (u->kind == UnitData::kUser)
    {
        const DSPParameterDesc* desc = u->description.paramDesc;
        if (desc)
            value = std::clamp(value, desc[index].min, desc[index].max);
        // Stored before the callback is asked, so the value stays even if the callback answers an
        // error. getParameter falls back on this stored value for units without a getParameter
        // callback.
        u->parameters[static_cast<size_t>(index)] = value;
        return u->description.setParameter ? u->description.setParameter(&u->state, index, value)
                                           : kOK;
    }
    u->parameters[static_cast<size_t>(index)] = value;
    // The effect gets the whole parameter array each time, not just the changed value. Built-in
    // units without an effect have no parameters, so the range check above has already turned them
    // away.
    if (u->effect)
        u->effect->Configure(u->parameters.data(), u->core->sampleRate);
    return kOK;
}

Result DSP::getParameter(int index, float* value, char* valueText, int valueTextLength)
{
    UNIT_CALL("getParameter");
    if (index < 0 || index >= static_cast<int>(u->parameters.size()))
        return kErrInvalidParam;
    if (u->kind == UnitData::kUser && u->description.getParameter)
    {
        // Zeroed so that a callback which writes no text yields an empty string. The callback has
        // 32 bytes to write in, the closing zero included.
        char text[32] = {};
        float read = 0;
        Result result = u->description.getParameter(&u->state, index, &read, text);
        if (value)
            *value = read;
        if (valueText && valueTextLength > 0)
            std::snprintf(valueText, static_cast<size_t>(valueTextLength), "%s", text);
        return result;
    }
    float stored = u->parameters[static_cast<size_t>(index)];
    if (value)
        *value = stored;
    if (valueText && valueTextLength > 0)
        std::snprintf(valueText, static_cast<size_t>(valueTextLength), "%g", stored);
    return kOK;
}

Result DSP::getNumParameters(int* count)
{
    UNIT_CALL("getNumParameters");
    return Answer(count, static_cast<int>(u->parameters.size()));
}

Result DSP::reset()
{
    UNIT_CALL("reset");
    if (u->kind == UnitData::kUser && u->description.reset)
        return u->description.reset(&u->state);
    if (u->effect)
        u->effect->Reset();
    return kOK;
}

Result DSP::getInfo(char* name, unsigned int* version, int* channels, int* configWidth,
                    int* configHeight)
{
    UNIT_CALL("getInfo");
    // Copies the whole fixed-size field whatever the length of the name, so the caller's buffer
    // must be at least as large as DSPDescription's name.
    if (name)
        std::memcpy(name, u->description.name, sizeof(u->description.name));
    if (version)
        *version = u->description.version;
    if (channels)
        *channels = u->description.channels;
    if (configWidth)
        *configWidth = 0;
    if (configHeight)
        *configHeight = 0;
    return kOK;
}

Result DSP::getType(int* type)
{
    UNIT_CALL("getType");
    return Answer(type, u->type);
}

Result DSP::setUserData(void* userData)
{
    UNIT_CALL("setUserData");
    u->userData = userData;
    return kOK;
}

Result DSP::getUserData(void** userData)
{
    UNIT_CALL("getUserData");
    return Answer(userData, u->userData);
}

Result DSPConnection::setMix(float volume)
{
    SOUND_CALL_SEAM("DSPConnection::setMix");
    Mutex::AutoLock lock(m_Core->lock);
    // Negative values and NaN become 0; values above 1 are kept and amplify.
    m_Mix = std::max(0.0f, volume);
    return kOK;
}

Result DSPConnection::getMix(float* volume)
{
    SOUND_CALL_SEAM("DSPConnection::getMix");
    return Answer(volume, m_Mix);
}

Result DSPConnection::getInput(DSP** input)
{
    SOUND_CALL_SEAM("DSPConnection::getInput");
    return Answer(input, m_Input);
}

Result DSPConnection::getOutput(DSP** output)
{
    SOUND_CALL_SEAM("DSPConnection::getOutput");
    return Answer(output, m_Output);
}

// --- System: units and reverbs ---

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    SOUND_CALL_SEAM("System::createDSP");
    if (!description || !dsp)
        return kErrInvalidParam;
    SystemCore* core = m_Core;
    if (Result check = CheckCore(core); check != kOK)
        return check;
    Mutex::AutoLock lock(core->lock);
    UnitData* unit = core->NewUnit(UnitData::kUser, nullptr);
    // Replaces the empty name given by NewUnit too. setParameter reads paramDesc again later, so
    // the caller's array must stay valid as long as the unit does.
    unit->description = *description;
    unit->userData = description->userData;
    // A negative count is treated as 0. Without paramDesc the parameters all start at 0.
    unit->parameters.resize(static_cast<size_t>(std::max(0, description->numParameters)));
    for (size_t i = 0; i < unit->parameters.size() && description->paramDesc; ++i)
        unit->parameters[i] = description->paramDesc[i].defaultValue;
    if (description->create)
    {
        Result result = description->create(&unit->state);
        if (result != kOK)
        {
            // A unit whose create failed must not get its release callback, so that is cleared
            // before ReleaseUnit, which then only unlists and frees the unit.
            unit->description.release = nullptr;
            core->ReleaseUnit(unit);
            return result;
        }
    }
    *dsp = &unit->handle;
    return kOK;
}

Result System::createDSPByType(int type, DSP** dsp)
{
    SOUND_CALL_SEAM("System::createDSPByType");
    if (!dsp)
        return kErrInvalidParam;
    SystemCore* core = m_Core;
    if (Result check = CheckCore(core); check != kOK)
        return check;
    // The type is settled before the unit is made, so an unsupported one returns with nothing to
    // undo.
    const char* name = nullptr;
    switch (type)
    {
        case kDSPTypeMixer:
            name = "Mixer";
            break;
        case kDSPTypeLowPass:
            name = "Lowpass";
            break;
        case kDSPTypeHighPass:
            name = "Highpass";
            break;
        case kDSPTypeEcho:
            name = "Echo";
            break;
        case kDSPTypeDistortion:
            name = "Distortion";
            break;
        case kDSPTypeChorus:
            name = "Chorus";
            break;
        case kDSPTypeSFXReverb:
            name = "Reverb";
            break;
        default:
            return kErrUnsupported;
    }
    Mutex::AutoLock lock(core->lock);
    UnitData* unit = core->NewUnit(UnitData::kBuiltIn, name);
    unit->type = type;
    unit->effect = MakeEffect(type);
    if (unit->effect)
    {
        unit->parameters.resize(static_cast<size_t>(unit->effect->ParameterCount()));
        for (int i = 0; i < unit->effect->ParameterCount(); ++i)
            unit->parameters[static_cast<size_t>(i)] = unit->effect->DefaultParameter(i);
        // The effect must be configured with its defaults before the unit is handed out, since
        // setParameter would otherwise be the first to do so.
        unit->effect->Configure(unit->parameters.data(), core->sampleRate);
    }
    *dsp = &unit->handle;
    return kOK;
}

Result System::createReverb(Reverb** reverb)
{
    SOUND_CALL_SEAM("System::createReverb");
    if (!reverb)
        return kErrInvalidParam;
    SystemCore* core = m_Core;
    if (Result check = CheckCore(core); check != kOK)
        return check;
    Mutex::AutoLock lock(core->lock);
    ReverbData* data = KitNew<ReverbData>();
    KitLink::Bind(data->handle, data);
    data->core = core;
    data->properties.room = -10000;
    core->reverbs.push_back(data);
    *reverb = &data->handle;
    return kOK;
}

// Opens a Reverb method: it declares `r` and a lock held until the method returns, so it must be
// used once, at the start. The record is read before locking because the lock is found through it.
#define REVERB_CALL(name)                                                                          \
    SOUND_CALL_SEAM("Reverb::" name);                                                              \
    ReverbData* r = m_Data;                                                                        \
    Mutex::AutoLock lock_(r->core->lock);

Result Reverb::release()
{
    REVERB_CALL("release");
    // Unlisted first so that the new blend no longer includes it, and freed last because `r` is
    // still needed to reach the core.
    Erase(r->core->reverbs, r);
    r->core->BlendReverbs();
    KitDelete(r);
    return kOK;
}

Result Reverb::setActive(bool active)
{
    REVERB_CALL("setActive");
    r->active = active;
    r->core->BlendReverbs();
    return kOK;
}

Result Reverb::getActive(bool* active)
{
    REVERB_CALL("getActive");
    return Answer(active, r->active);
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    REVERB_CALL("setProperties");
    if (!properties)
        return kErrInvalidParam;
    r->properties = *properties;
    r->core->BlendReverbs();
    return kOK;
}

Result Reverb::getProperties(ReverbProperties* properties)
{
    REVERB_CALL("getProperties");
    return Answer(properties, r->properties);
}

Result Reverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    REVERB_CALL("set3DAttributes");
    // The negated comparisons refuse NaN as well. Equal distances are allowed: 5 and 5 pass, 5 and
    // 4 do not. Nothing is changed on refusal, and a null position keeps the old one.
    if (!(minDistance >= 0) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    if (position)
        r->position = *position;
    r->minDistance = minDistance;
    r->maxDistance = maxDistance;
    r->core->BlendReverbs();
    return kOK;
}

Result Reverb::get3DAttributes(Vector* position, float* minDistance, float* maxDistance)
{
    REVERB_CALL("get3DAttributes");
    if (position)
        *position = r->position;
    if (minDistance)
        *minDistance = r->minDistance;
    if (maxDistance)
        *maxDistance = r->maxDistance;
    return kOK;
}
}  // namespace sound
