package org.parkinggame.app;

import android.content.Context;
import android.media.AudioManager;

import org.libsdl.app.SDLActivity;

// The SDL activity that hosts the game's native library.
public class ParkingActivity extends SDLActivity {
    // The game's sound goes through OpenAL, which SDL does not pause: the
    // native side hears of the audio focus from here and stops its device.
    private static native void nativeAudioFocus(boolean held);

    private final AudioManager.OnAudioFocusChangeListener focusListener = change -> {
        boolean held = change == AudioManager.AUDIOFOCUS_GAIN;
        tellNative(held);
    };

    @Override
    protected String[] getLibraries() {
        // The C++ runtime first: SDL2 and the game both need it.
        return new String[] {"c++_shared", "SDL2", "main"};
    }

    @Override
    protected void onResume() {
        super.onResume();
        AudioManager audio = (AudioManager) getSystemService(Context.AUDIO_SERVICE);
        if (audio == null)
            return;
        @SuppressWarnings("deprecation")
        int granted = audio.requestAudioFocus(focusListener, AudioManager.STREAM_MUSIC, AudioManager.AUDIOFOCUS_GAIN);
        tellNative(granted == AudioManager.AUDIOFOCUS_REQUEST_GRANTED);
    }

    @Override
    protected void onPause() {
        AudioManager audio = (AudioManager) getSystemService(Context.AUDIO_SERVICE);
        if (audio != null) {
            @SuppressWarnings("deprecation")
            int ignored = audio.abandonAudioFocus(focusListener);
        }
        super.onPause();
    }

    private static void tellNative(boolean held) {
        try {
            nativeAudioFocus(held);
        } catch (UnsatisfiedLinkError e) {
            // The native library did not load; SDL's activity shows why.
        }
    }
}
