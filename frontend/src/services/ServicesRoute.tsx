import './services.css';
import { ServicesPage } from './ServicesPage';

/** The service catalog at "/services", fetched on first use with its own style sheet. */
export default function ServicesRoute() {
  return <ServicesPage />;
}
