// Where the page's tests look into the page's own parts (tests/web, through debug.js, which `?debug` loads;
// what the backend calls they watch in `amoba_page` itself). Each does nothing until debug.js sets it; the
// part named calls it where what it tells of happens.
export const probe = {
  // The sound's worklet node is connected to the stream's gain (audio.js): the sound stream, audio_state().
  worklet(/* audio */) {},
  // A link to share was made and shown, or copied (share.js).
  shared(/* link */) {},
  // A message to the player shows (share.js).
  notice(/* message */) {},
};
