package org.parkinggame.app;

import org.libsdl.app.SDLActivity;

// The SDL activity that hosts the game's native library.
public class ParkingActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // The C++ runtime first: SDL2 and the game both need it.
        return new String[] {"c++_shared", "SDL2", "main"};
    }
}
