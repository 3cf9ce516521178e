/** What the repository would quote for a service and a pet; reads the repository of the nearest provider. */
export function PriceCheckCard() {
  return (
    <section className="settings-card">
      <h2>Price check</h2>
    </section>
  );
}
