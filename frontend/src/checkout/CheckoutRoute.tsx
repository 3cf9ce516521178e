import { useSearchParams } from 'react-router-dom';
import { CheckoutPage } from './CheckoutPage';

/** Checkout at "/checkout"; `?appointment=<id>` opens that visit when it is ready for pickup. */
export default function CheckoutRoute() {
  const [searchParams] = useSearchParams();
  return <CheckoutPage appointmentId={searchParams.get('appointment') ?? undefined} />;
}
