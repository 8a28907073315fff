// Placeholder entry point until the game flow lands.
int main() {
  return 0;
}
