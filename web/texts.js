// Made by amoba_pagetexts from the table of texts (src/texts/texts.cpp) with `make data`: do not edit.
// The page's words in each language, its title and the program's farewell line.
self.amoba_texts = {
  "default": "hu",
  "languages": {
    "hu": {
      "name": "magyar",
      "title": "Dirmegós amőba",
      "farewell": "Köszönöm,hogy játszottál a Dirmegós amôbával! További jó munkát!",
      "sound": "Hang",
      "sound_title": "Hang be/ki",
      "fullscreen": "Teljes képernyő",
      "play_again": "Új játék",
      "loading": "Betöltés…",
      "error": "Hiba: ",
      "language": "Nyelv"
    },
    "en": {
      "name": "English",
      "title": "Dirmegós amőba: four in a row",
      "farewell": "Thank you for playing Dirmegós amôba! Have a good day!",
      "sound": "Sound",
      "sound_title": "Sound on/off",
      "fullscreen": "Fullscreen",
      "play_again": "Play again",
      "loading": "Loading…",
      "error": "Error: ",
      "language": "Language"
    }
  }
};
