// The stored forms of clips, filters and reverb zones: field order, alignment
// and the type names of their trees.

#include <gtest/gtest.h>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTree.h"

using namespace audiotest;

namespace
{
using AudioStoredForms = AudioTest;

// The behaviour part: no game object, enabled.
void BehaviourPart(ByteBuilder& b)
{
    // Filters and zones open with these bytes, whereas a clip starts with its name.
    b.Reference(0, 0).U8(1).Align();
}

TEST_F(AudioStoredForms, AClipWritesBothFieldSetsAlignedAfterTheirFlags)
{
    // These tests use the plain base fixture, which does not record objects made this way, so each
    // one destroys its own at the end. The checks are EXPECTs, so a failed one still lets the test
    // reach that call.
    AudioClip* clip = NewObjectOfClass<AudioClip>();
    clip->SetName("beep");
    clip->m_LoadType = 2;
    clip->m_Channels = 2;
    clip->m_Frequency = 44100;
    clip->m_BitsPerSample = 16;
    clip->m_Length = 1.5f;
    clip->m_IsTrackerFormat = true;
    clip->m_SubsoundIndex = 3;
    clip->m_LoadInBackground = true;
    clip->m_Resource.m_Source = "sounds.bank";
    clip->m_Resource.m_Offset = 64;
    clip->m_Resource.m_Size = 1000;
    clip->m_CompressionFormat = 1;
    CheckObjectStoredForm(*clip,
                          [](ByteBuilder& b)
                          {
                              b.String("beep");
                              // The tracker flag ends the first field set and is aligned by
                              // itself, so the subsound index after it starts on an aligned
                              // position. The three flags of the second set share one alignment.
                              b.I32(2).I32(2).I32(44100).I32(16).F32(1.5f).U8(1).Align();
                              b.I32(3).U8(1).U8(1).U8(0).Align();
                              // Offset and size are written as 64-bit integers, even for small
                              // values such as 64 and 1000.
                              b.String("sounds.bank").I64(64).I64(1000);
                              b.I32(1);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*clip, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_Resource"), "StreamedResource");
    EXPECT_EQ(NodeAt(tree, "m_Length"), "float");
    EXPECT_EQ(NodeAt(tree, "m_Legacy3D"), "bool");
    DestroySingleObject(clip);
}

TEST_F(AudioStoredForms, FiltersWriteTheirSettingsInStoredOrder)
{
    AudioEchoFilter* echo = NewObjectOfClass<AudioEchoFilter>();
    // The wet mix is 1, so a dry mix of 0.25 makes the order of the two visible in the bytes.
    echo->m_DryMix = 0.25f;
    CheckObjectStoredForm(*echo,
                          [](ByteBuilder& b)
                          {
                              BehaviourPart(b);
                              b.U32(500).F32(0.5f).F32(1.0f).F32(0.25f);  // wet before dry
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*echo, tree, kNoTransferOptions);
    // The bytes of 500 are the same for a signed and an unsigned integer, so only the type name
    // can show which one is stored.
    EXPECT_EQ(NodeAt(tree, "m_Delay"), "unsigned int");
    DestroySingleObject(echo);

    AudioReverbFilter* reverb = NewObjectOfClass<AudioReverbFilter>();
    // A value found nowhere else in the form, which shows that this delay is stored near the end
    // and not beside the reflections level.
    reverb->m_ReflectionsDelay = 0.03f;
    CheckObjectStoredForm(*reverb,
                          [](ByteBuilder& b)
                          {
                              BehaviourPart(b);
                              // dry, room, room HF, rolloff, decay, decay HF, reflections,
                              // reverb, reverb delay, diffusion, density, HF and LF references
                              // with room LF between them, then reflections delay and preset.
                              b.F32(0).F32(0).F32(0).F32(10).F32(1).F32(0.5f).F32(-10000);
                              // Reads as reverb 0, its delay 0.04, diffusion and density 100, then
                              // 5000, 0 and 250 for the HF reference, room LF and the LF
                              // reference.
                              b.F32(0).F32(0.04f).F32(100).F32(100).F32(5000).F32(0).F32(250);
                              b.F32(0.03f).I32(27);
                          });
    DestroySingleObject(reverb);
}

TEST_F(AudioStoredForms, AZoneStoresItsLevelsAsIntegers)
{
    // Left exactly as constructed, so the expected bytes also pin down the zone's default values.
    AudioReverbZone* zone = NewObjectOfClass<AudioReverbZone>();
    CheckObjectStoredForm(*zone,
                          [](ByteBuilder& b)
                          {
                              BehaviourPart(b);
                              // Levels such as -1000 and -2602 are integers here, while the reverb
                              // filter writes its own as floats. Times and ratios such as 1.49 and
                              // 0.83 stay floats.
                              b.F32(10).F32(15).I32(1).I32(-1000).I32(-100).F32(1.49f).F32(0.83f);
                              b.I32(-2602).F32(0.007f).I32(200).F32(0.011f).F32(5000).F32(0);
                              b.F32(100).F32(100).F32(250).I32(0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*zone, tree, kNoTransferOptions);
    // Both kinds take four bytes, so a reader relying on the tree can tell them apart only by
    // these type names.
    EXPECT_EQ(NodeAt(tree, "m_Room"), "int");
    EXPECT_EQ(NodeAt(tree, "m_DecayTime"), "float");
    DestroySingleObject(zone);
}
}  // namespace
