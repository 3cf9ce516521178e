import { useLocation, useNavigate, useParams, useSearchParams } from 'react-router-dom';
import { PetsPage } from './PetsPage';

/** The pet book at "/pets" and "/pets/:petId"; `?action=new` opens the new-pet drawer. */
export default function PetsRoute() {
  const { petId } = useParams();
  const location = useLocation();
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  return (
    <PetsPage
      routePetId={petId}
      routeKey={location.key}
      startWithNewPet={searchParams.get('action') === 'new'}
      onOpenClient={(clientId) => navigate(`/clients/${encodeURIComponent(clientId)}`)}
    />
  );
}
