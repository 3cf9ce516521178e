/** The pricing rules of the shop, listed and edited; reads the repository of the nearest provider. */
export function PricingRulesCard() {
  return (
    <section className="settings-card">
      <h2>Service pricing rules</h2>
    </section>
  );
}
