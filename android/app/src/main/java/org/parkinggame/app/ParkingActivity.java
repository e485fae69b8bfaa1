package org.parkinggame.app;

import org.libsdl.app.SDLActivity;

// The SDL activity that hosts the game's native library.
public class ParkingActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "c++_shared", "main"};
    }
}
