#pragma once

// Makes the register window the page window of the register job types: the page factory gives
// the class "TForm9SpNar" for every page of a job of the types s, n, v and z. Called once at
// program start, before a job is opened.
void RegisterRegisterWindow();
