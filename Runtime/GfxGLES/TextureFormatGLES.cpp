/*
 * Translates engine format numbers into GL enums through plain lookups that make no GL calls. A
 * texture format first becomes an internal format, chosen by device capabilities and the sRGB
 * flag; that in turn gives the pixel format and type of the upload, and the value glTexImage
 * takes. Render texture formats have their own table. Zero means that there is no GL equivalent.
 */
#include "Runtime/GfxGLES/TextureFormatGLES.h"

#include <iterator>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLEntryPoints.h"
#include "Runtime/Image/TextureFormat.h"

// The sRGB flag changes the result only for RGB24, RGBA32, DXT and PVRTC, and only where the
// matching capability is set. For example, RGBA32 with sRGB gives srgbAlphaFormat if supportsSRGB
// is set and GL_RGBA8 if not. The other formats ignore the flag.
uint32_t GLInternalFormat(int f, bool sRGB, const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    bool storage = gles.textureStorageForFormats;
    bool nvSRGB = sRGB && gles.supportsNVSRGBFormats;
    bool pvrSRGB = sRGB && gles.supportsPVRTCSRGB;
    switch (f)
    {
        case kTexFormatAlpha8:
            // Immutable storage accepts only sized formats, while the unsized GL_ALPHA is the form
            // for glTexImage2D. LuminanceAlpha16 below makes the same choice.
            return storage ? GL_ALPHA8_EXT : GL_ALPHA;
        // Both channel orders share GL_RGBA4 because UploadFormatGLES turns ARGB4444 into RGBA4444
        // before the pixels reach GL.
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444:
            return GL_RGBA4;
        case kTexFormatRGB24:
            return sRGB && gles.supportsSRGB ? gles.srgbFormat : GL_RGB8;
        case kTexFormatRGBA32:
            return sRGB && gles.supportsSRGB ? gles.srgbAlphaFormat : GL_RGBA8;
        case kTexFormatARGBFloat:
        case kTexFormatRGBAFloat:
            return GL_RGBA32F;
        case kTexFormatRGB565:
            return GL_RGB565;
        case kTexFormatLuminanceAlpha16:
            return storage ? GL_LUMINANCE8_ALPHA8_EXT : GL_LUMINANCE_ALPHA;
        case kTexFormatDXT1:
            // Both variants are the RGB ones, so a DXT1 texture samples as opaque.
            return nvSRGB ? GL_COMPRESSED_SRGB_S3TC_DXT1_NV : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        case kTexFormatDXT3:
            return nvSRGB ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV
                          : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        case kTexFormatDXT5:
            return nvSRGB ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV
                          : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        case kTexFormatBGRA32:
            return GL_BGRA8_EXT;
        case kTexFormatRHalf:
            return GL_R16F;
        case kTexFormatRGHalf:
            return GL_RG16F;
        case kTexFormatRGBAHalf:
            return GL_RGBA16F;
        case kTexFormatRFloat:
            return GL_R32F;
        case kTexFormatRGFloat:
            return GL_RG32F;
        case kTexFormatPVRTC_RGB_2BPP:
            return pvrSRGB ? GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT
                           : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
        case kTexFormatPVRTC_RGBA_2BPP:
            return pvrSRGB ? GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT
                           : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
        case kTexFormatPVRTC_RGB_4BPP:
            return pvrSRGB ? GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT
                           : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
        case kTexFormatPVRTC_RGBA_4BPP:
            return pvrSRGB ? GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT
                           : GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
        case kTexFormatETC1_RGB:
            return gles.etcFormat;
        case kTexFormatATC_RGB:
            return GL_ATC_RGB_AMD;
        case kTexFormatATC_RGBA:
            return GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD;
        case kTexFormatEAC_R11:
            return GL_COMPRESSED_R11_EAC;
        case kTexFormatEAC_R11_SIGNED:
            return GL_COMPRESSED_SIGNED_R11_EAC;
        case kTexFormatEAC_RG11:
            return GL_COMPRESSED_RG11_EAC;
        case kTexFormatEAC_RG11_SIGNED:
            return GL_COMPRESSED_SIGNED_RG11_EAC;
        case kTexFormatETC2_RGB8:
            return GL_COMPRESSED_RGB8_ETC2;
        case kTexFormatETC2_RGB8_A1:
            return GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2;
        case kTexFormatETC2_RGBA8:
            return GL_COMPRESSED_RGBA8_ETC2_EAC;
        default:
            break;
    }
    // GL has one RGBA name per ASTC block size, so formats six apart share an entry: offsets 1 and
    // 7 from kTexFormatASTC_4x4_RGB both give 5x5, as 7 % 6 is 1. The table must keep the enum's
    // order of block sizes.
    if (f >= kTexFormatASTC_4x4_RGB && f <= kTexFormatASTC_12x12_RGBA)
    {
        const uint32_t astc[] = {
            GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
            GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
            GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        return astc[(f - kTexFormatASTC_4x4_RGB) % 6];
    }
    return 0;
}

// Only the half float cases depend on the device, because the OES extension and ES 3 use different
// enum values for that type. Compressed formats have no case here and get {0, 0}.
GLPixelFormat GLPixelFormatOf(uint32_t internalFormat, const GraphicsCaps& caps)
{
    switch (internalFormat)
    {
        case GL_ALPHA:
        case GL_ALPHA8_EXT:
            return {GL_ALPHA, GL_UNSIGNED_BYTE};
        case GL_LUMINANCE_ALPHA:
        case GL_LUMINANCE8_ALPHA8_EXT:
            return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        case GL_RGB8:
            return {GL_RGB, GL_UNSIGNED_BYTE};
        case GL_RGBA8:
        case GL_SRGB_ALPHA_EXT:
        case GL_SRGB8_ALPHA8:
            return {GL_RGBA, GL_UNSIGNED_BYTE};
        case GL_RGBA4:
            // The packed type puts red in the highest bits of the 16-bit value. The _REV types
            // further down put red in the lowest bits, so the two kinds cannot be swapped without
            // reordering the channels.
            return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case GL_RGB5_A1:
            return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        case GL_RGB10_A2:
            return {GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
        case GL_RGB565:
            return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        case GL_R8:
            return {GL_RED, GL_UNSIGNED_BYTE};
        case GL_R16F:
            return {GL_RED, caps.gles.halfFloatType};
        case GL_RG16F:
            return {GL_RG, caps.gles.halfFloatType};
        case GL_RGBA16F:
            return {GL_RGBA, caps.gles.halfFloatType};
        case GL_R32F:
            return {GL_RED, GL_FLOAT};
        case GL_RG32F:
            return {GL_RG, GL_FLOAT};
        case GL_RGBA32F:
            return {GL_RGBA, GL_FLOAT};
        case GL_R32I:
            return {GL_RED_INTEGER, GL_INT};
        case GL_RG32I:
            return {GL_RG_INTEGER, GL_INT};
        case GL_RGBA32I:
            return {GL_RGBA_INTEGER, GL_INT};
        case GL_R11F_G11F_B10F:
            return {GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV};
        case GL_BGRA8_EXT:
            return {GL_BGRA_EXT, GL_UNSIGNED_BYTE};
        case GL_DEPTH_COMPONENT16:
        case GL_DEPTH_COMPONENT16_NONLINEAR_NV:
            return {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
        case GL_DEPTH_COMPONENT24:
            return {GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE};
        case GL_DEPTH_STENCIL:
        case GL_DEPTH24_STENCIL8:
            return {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
        default:
            return {0, 0};
    }
}

// ES 3 takes sized internal formats as they are. ES 2 requires the internal format to equal the
// pixel format, so the sized value is reduced to it: GL_RGBA8 becomes GL_RGBA and GL_RGB565
// becomes GL_RGB.
uint32_t GLTexImageInternalFormat(uint32_t internalFormat, const GraphicsCaps& caps)
{
    if (caps.gles.supportsES3TextureFormats)
        return internalFormat;
    // Here the internal format differs from the pixel format, which GLPixelFormatOf still gives as
    // GL_BGRA_EXT. With texture storage support, the line below returns GL_BGRA_EXT for both.
    if (internalFormat == GL_BGRA8_EXT && !caps.gles.supportsTextureStorage)
        return GL_RGBA;
    return GLPixelFormatOf(internalFormat, caps).format;
}

uint32_t GLColorFormatOfRenderTextureFormat(int renderTextureFormat)
{
    // The position in the table is the render texture format, so entries must not be moved or
    // dropped: 2 gives GL_RGBA16F and 20, the last, GL_BGRA8_EXT. GL_NONE is 0, so gaps give the
    // same answer as numbers outside the table.
    static const uint32_t kFormats[] = {
        GL_RGBA8,   GL_NONE,  GL_RGBA16F,  GL_NONE,           GL_RGB565, GL_RGBA4,
        GL_RGB5_A1, GL_NONE,  GL_RGB10_A2, GL_R11F_G11F_B10F, GL_NONE,   GL_RGBA32F,
        GL_RG32F,   GL_RG16F, GL_R32F,     GL_R16F,           GL_R8,     GL_RGBA32I,
        GL_RG32I,   GL_R32I,  GL_BGRA8_EXT};
    if (renderTextureFormat < 0 || size_t(renderTextureFormat) >= std::size(kFormats))
        return 0;
    return kFormats[renderTextureFormat];
}
