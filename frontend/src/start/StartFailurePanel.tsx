/** A start-up that failed: one alert with its sentence, which stays until the page is reloaded. */
export function StartFailurePanel({ message }: { message: string }) {
  return (
    <div className="loading-panel loading-panel--failed" role="alert">
      <p className="loading-panel__message">{message}</p>
    </div>
  );
}
